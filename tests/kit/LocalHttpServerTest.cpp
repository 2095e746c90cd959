// The test server itself: a blocking client in a child process (curl-free:
// ffprobe reads over HTTP with ranges) must get answers.
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalHttpServer, ServesFilesWithRangesToBlockingClients)
{
    LocalHttpServer server;
    const QString media = TestSupport::videoWithSound(3);
    server.serveFile(QStringLiteral("/clip.mp4"), media);
    QByteArray output;
    ASSERT_EQ(TestSupport::runProgram(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("csv=p=0"), server.url(QStringLiteral("/clip.mp4")).toString()},
                                      &output),
              0)
        << output.toStdString();
    EXPECT_NEAR(output.trimmed().toDouble(), 3.0, 0.1);
    EXPECT_FALSE(server.requests().isEmpty());
    EXPECT_GT(server.bodyBytesSent(), 0);
}

} // namespace
