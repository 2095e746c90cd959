// The downloader-update run of the real program against a release service on
// 127.0.0.1 whose address is the program's setting: the real Linux build of
// yt-dlp is offered in place of an old copy.
#include "HeadlessDemo.h"
#include "ReleaseService.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DownloaderUpdateDemoTest, AGoodChecksumInstallsAndABadOneKeepsTheOldCopy)
{
    // Needs a real yt-dlp on PATH; its version and bytes become the release that is published.
    const QString realDownloader = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    ASSERT_FALSE(realDownloader.isEmpty());
    QByteArray version;
    ASSERT_EQ(TestSupport::runProgram(realDownloader, {QStringLiteral("--version")}, &version), 0);
    const QString newVersion = QString::fromUtf8(version).trimmed();
    const QByteArray build = readBytes(realDownloader);
    // An installed copy that answers --version with 2021.12.27 and exits 2 on anything else.
    const QByteArray oldCopy = "#!/bin/sh\n[ \"$1\" = --version ] && echo 2021.12.27 && exit 0\nexit 2\n";

    struct Case {
        const char* name;
        bool goodChecksum;
        QString done;
        QByteArray installedAfter;
    };
    const Case cases[] = {
        {"good checksum", true,
         QStringLiteral("before 2021.12.27, state installed(\"%1\"), now %1").arg(newVersion), build},
        {"bad checksum", false,
         QStringLiteral("failed: before 2021.12.27, state failed(\"The download did not match its published checksum "
                        "and was discarded.\"), now 2021.12.27"),
         oldCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDemo demo;
        ReleaseService service;
        service.publish(newVersion, build);
        if (!c.goodChecksum)
            service.serveSums(ReleaseService::sha256("something else") + "  yt-dlp_linux\n");
        demo.set(QStringLiteral("TRIMORA_DEMO_RELEASE_SERVICE"), service.server.url().toString());
        // The install path under the demo's home, which the program is expected to update or leave
        // alone.
        const QString installed = demo.path(QStringLiteral("home/.local/share/Trimora/bin/yt-dlp"));
        ASSERT_TRUE(TestSupport::writeExecutable(installed, oldCopy));
        demo.set(QStringLiteral("TRIMORA_DEMO_UPDATE_DOWNLOADER"), QStringLiteral("1"));

        ASSERT_TRUE(demo.run(90)) << demo.scriptOutput().toStdString();
        EXPECT_EQ(demo.done(), c.done) << demo.log().toStdString();
        // Exactly two downloader lines. The second repeats done.txt without its "failed: " prefix.
        EXPECT_EQ(demo.logLines(QStringLiteral("[demo] downloader ")),
                  (QStringList{QStringLiteral("[demo] downloader 2021.12.27: %1 available, installing").arg(newVersion),
                               QStringLiteral("[demo] downloader update: ")
                                   + QString(c.done).remove(QStringLiteral("failed: "))}));
        EXPECT_EQ(readBytes(installed), c.installedAfter);
        EXPECT_TRUE(QFileInfo(installed).isExecutable());
        // Nothing half-installed is left beside it.
        EXPECT_EQ(QFileInfo(installed).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("yt-dlp")});
        // One download request in either case; a checksum mismatch is not retried.
        EXPECT_EQ(service.requestsFor(QStringLiteral("/download/yt-dlp_linux")), 1);
    }
}

} // namespace
