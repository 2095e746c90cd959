/*
 * Checks that a FetchFailure, built from a cause, a host and a status code, becomes both the
 * sentence shown when the check for a newer downloader fails and the sentence shown when a named
 * download fails. Each table row carries both expected sentences, so one failure value is read
 * through checkSentence and through downloadSentence with "the checksum list" as the subject. A
 * static checkSentence overload that takes a release parse-error kind is checked after the loop,
 * since those failures carry no host or status.
 */
#include "core/downloads/FetchFailure.h"

#include <gtest/gtest.h>

namespace {

using Cause = FetchFailure::Cause;
using ParseKind = DownloaderRelease::ParseError::Kind;

// Each failure as a check says it and as an install says it: one sentence,
// one colon, a full stop, and no network library's words.
TEST(FetchFailure, EachCauseIsOnePlainSentence)
{
    // Most rows share one host so that they differ only in their cause; the insecureAddress row
    // uses another host, and that host's name appears in neither expected sentence.
    const QString host = QStringLiteral("api.github.com");
    // The status code is read only by the status row, where 503 shows up as "answered with status
    // 503"; the other rows pass 0.
    const struct {
        FetchFailure failure;
        QString check;
        QString download; // of "the checksum list"
    } cases[] = {
        {{Cause::unreachable, host, 0},
         QStringLiteral("Could not check for a newer downloader: api.github.com could not be reached."),
         QStringLiteral("Could not download the checksum list: api.github.com could not be reached.")},
        {{Cause::timedOut, host, 0},
         QStringLiteral("Could not check for a newer downloader: api.github.com stopped answering."),
         QStringLiteral("Could not download the checksum list: api.github.com stopped answering.")},
        {{Cause::insecureConnection, host, 0},
         QStringLiteral("Could not check for a newer downloader: the secure connection to api.github.com could not be "
                        "made."),
         QStringLiteral("Could not download the checksum list: the secure connection to api.github.com could not be "
                        "made.")},
        {{Cause::status, host, 503},
         QStringLiteral("Could not check for a newer downloader: the server answered with status 503."),
         QStringLiteral("Could not download the checksum list: the server answered with status 503.")},
        {{Cause::noAnswer, host, 0}, QStringLiteral("Could not check for a newer downloader: the server gave no answer."),
         QStringLiteral("Could not download the checksum list: the server gave no answer.")},
        {{Cause::insecureAddress, QStringLiteral("api.example.com"), 0},
         QStringLiteral("Could not check for a newer downloader: the release service's address is not a secure "
                        "(https) one."),
         QStringLiteral("Could not download the checksum list: its address is not a secure (https) one.")},
        {{Cause::insecureRedirect, host, 0},
         QStringLiteral("Could not check for a newer downloader: the release service sent it on to an address that "
                        "is not a secure (https) one."),
         QStringLiteral("Could not download the checksum list: it was sent on to an address that is not a secure "
                        "(https) one.")},
        {{Cause::unreachable, QString(), 0},
         QStringLiteral("Could not check for a newer downloader: the server could not be reached."),
         QStringLiteral("Could not download the checksum list: the server could not be reached.")},
    };
    // The last row has an empty host, and both of its sentences then say "the server" in place of
    // a host name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check.toStdString());
        EXPECT_EQ(c.failure.checkSentence(), c.check);
        EXPECT_EQ(c.failure.downloadSentence(QStringLiteral("the checksum list")), c.download);
        // The prefix before the reason already holds the one colon allowed, so a host or a reason
        // that adds a colon would fail here.
        EXPECT_EQ(c.failure.checkSentence().count(QLatin1Char(':')), 1);
    }
    // Parse errors of the release record go through the static overload, which takes only the
    // error kind and so names no server.
    EXPECT_EQ(FetchFailure::checkSentence(ParseKind::malformed),
              QStringLiteral("Could not check for a newer downloader: the release service's answer is not a release "
                             "record."));
    EXPECT_EQ(FetchFailure::checkSentence(ParseKind::noLinuxBinary),
              QStringLiteral("Could not check for a newer downloader: the newest release has no Linux build."));
}

} // namespace
