/*
 * Checks DownloaderRelease. parse reads a JSON release record and takes its tag plus the download
 * addresses of the named build and of the SHA2-256SUMS list, throwing ParseError with a kind for
 * bad records. checksum finds one name's digest in that list, isNewer compares dotted version
 * numbers, and ageInDays counts whole days since the date held in a version.
 */
#include "core/downloads/DownloaderRelease.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Kind = DownloaderRelease::ParseError::Kind;

// browser_download_url is left out when url is undefined, so cases can build an asset with no
// address.
QJsonObject asset(const QString& name, const QJsonValue& url)
{
    QJsonObject object{{QStringLiteral("name"), name}};
    if (!url.isUndefined())
        object.insert(QStringLiteral("browser_download_url"), url);
    return object;
}

// tag_name and assets are likewise left out when undefined. The name field always holds other
// text, so the version the tests expect can only have come from tag_name.
QByteArray record(const QJsonValue& tag, const QJsonValue& assets)
{
    QJsonObject object;
    if (!tag.isUndefined())
        object.insert(QStringLiteral("tag_name"), tag);
    if (!assets.isUndefined())
        object.insert(QStringLiteral("assets"), assets);
    object.insert(QStringLiteral("name"), QStringLiteral("yt-dlp 2025.10.22"));
    return QJsonDocument(object).toJson();
}

const QString buildURL = QStringLiteral("https://example.org/download/yt-dlp_linux");
const QString sumsURL = QStringLiteral("https://example.org/download/SHA2-256SUMS");

TEST(DownloaderReleaseParse, ReadsTheBuildAndTheChecksumList)
{
    const QJsonArray assets{asset(QStringLiteral("yt-dlp_macos"), QStringLiteral("https://example.org/mac")),
                            asset(QStringLiteral("yt-dlp_linux"), buildURL),
                            asset(QStringLiteral("yt-dlp_linux_aarch64"), QStringLiteral("https://example.org/arm")),
                            asset(QStringLiteral("SHA2-256SUMS"), sumsURL)};
    // The asset name must match exactly: yt-dlp_linux does not take yt-dlp_linux_aarch64, and the
    // arm lookup below does not take yt-dlp_linux.
    const DownloaderRelease release = DownloaderRelease::parse(record(QStringLiteral("2025.10.22"), assets),
                                                               DownloaderRelease::linuxAssetName);
    // The whole value is compared: the tag, the build address and the checksum list address.
    EXPECT_EQ(release, (DownloaderRelease{QStringLiteral("2025.10.22"), buildURL, sumsURL}));

    const DownloaderRelease arm = DownloaderRelease::parse(record(QStringLiteral("2025.10.22"), assets),
                                                           DownloaderRelease::linuxArmAssetName);
    EXPECT_EQ(arm.binaryURL, QStringLiteral("https://example.org/arm"));
}

TEST(DownloaderReleaseParse, WithoutAChecksumListGivesNoChecksumAddress)
{
    const DownloaderRelease release = DownloaderRelease::parse(
        record(QStringLiteral("2025.10.22"), QJsonArray{asset(QStringLiteral("yt-dlp_linux"), buildURL)}),
        DownloaderRelease::linuxAssetName);
    EXPECT_EQ(release.binaryURL, buildURL);
    // checksumsURL is optional, and a record with no checksum list is not an error.
    EXPECT_FALSE(release.checksumsURL.has_value());
}

struct BadRecord {
    const char* name;
    QByteArray json;
    Kind expected;
};

// PrintTo lets gtest show the case name for a parameter instead of its raw bytes.
void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class DownloaderReleaseRefuses : public ::testing::TestWithParam<BadRecord> {};

TEST_P(DownloaderReleaseRefuses, BadRecords)
{
    const BadRecord c = GetParam();
    try {
        DownloaderRelease::parse(c.json, DownloaderRelease::linuxAssetName);
        // Reaching FAIL means parse returned normally. Only ParseError is caught here, so any
        // other exception also fails the test.
        FAIL() << "parsed";
    } catch (const DownloaderRelease::ParseError& error) {
        EXPECT_EQ(error.kind(), c.expected);
        // Every refusal must carry a description the user can read.
        EXPECT_FALSE(error.errorDescription().isEmpty());
    }
}

// sumsOnly lists the checksum file but no build, so in the tag cases only the tag can be at fault.
const QJsonArray sumsOnly{asset(QStringLiteral("SHA2-256SUMS"), sumsURL)};

// Structural faults give malformed: text that is not JSON, an array, assets missing or not an
// array, an asset that is not an object, and a tag missing or not a string. A well-formed record
// with no usable build gives noLinuxBinary. That covers no asset of the name, and a first asset of
// that name without a text address.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderReleaseRefuses,
    ::testing::Values(
        BadRecord{"not JSON", "<html>rate limited</html>", Kind::malformed},
        BadRecord{"an array", "[]", Kind::malformed},
        BadRecord{"assets missing", record(QStringLiteral("2025.10.22"), QJsonValue::Undefined), Kind::malformed},
        BadRecord{"assets not an array", record(QStringLiteral("2025.10.22"), QStringLiteral("x")), Kind::malformed},
        BadRecord{"an asset not an object",
                  record(QStringLiteral("2025.10.22"), QJsonArray{asset(QStringLiteral("yt-dlp_linux"), buildURL), 3}),
                  Kind::malformed},
        BadRecord{"tag missing", record(QJsonValue::Undefined, sumsOnly), Kind::malformed},
        BadRecord{"tag a number", record(2025, sumsOnly), Kind::malformed},
        BadRecord{"no Linux build", record(QStringLiteral("2025.10.22"), sumsOnly), Kind::noLinuxBinary},
        BadRecord{"only the Mac build",
                  record(QStringLiteral("2025.10.22"),
                         QJsonArray{asset(QStringLiteral("yt-dlp_macos"), QStringLiteral("https://example.org/mac"))}),
                  Kind::noLinuxBinary},
        // The first asset of the name decides, even without an address.
        BadRecord{"first of two has no address",
                  record(QStringLiteral("2025.10.22"),
                         QJsonArray{asset(QStringLiteral("yt-dlp_linux"), QJsonValue::Undefined),
                                    asset(QStringLiteral("yt-dlp_linux"), buildURL)}),
                  Kind::noLinuxBinary},
        BadRecord{"address not text",
                  record(QStringLiteral("2025.10.22"), QJsonArray{asset(QStringLiteral("yt-dlp_linux"), 7)}),
                  Kind::noLinuxBinary}));

// The digest mixes upper and lower case, so the cases show that checksum returns it lower-cased.
const QString digest = QStringLiteral("0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef");
const QString lowered = digest.toLower();

struct SumsCase {
    const char* name;
    QString sums;
    std::optional<QString> expected;
};

void PrintTo(const SumsCase& c, std::ostream* os) { *os << c.name; }

class DownloaderReleaseChecksum : public ::testing::TestWithParam<SumsCase> {};

TEST_P(DownloaderReleaseChecksum, FindsTheLineOfTheExactName)
{
    const SumsCase c = GetParam();
    EXPECT_EQ(DownloaderRelease::checksum(QStringLiteral("yt-dlp_linux"), c.sums), c.expected);
}

// A different valid digest, so each case shows which line matched.
const QString other = QStringLiteral("1111111111111111111111111111111111111111111111111111111111111111");

// A line is accepted when it holds a 64-digit ASCII hex digest, one or two blanks, an optional
// star and then the exact name, with surrounding blanks trimmed. Lines split on \n, \r\n, \r, \v,
// \f, U+0085, U+2028 and U+2029. A bad line with the right name is skipped, so a later good line
// wins. A third field, a tab separator and a name in other case are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderReleaseChecksum,
    ::testing::Values(
        SumsCase{"upper case, two blanks", digest + QStringLiteral("  yt-dlp_linux\n"), lowered},
        SumsCase{"one blank and a star", digest + QStringLiteral(" *yt-dlp_linux"), lowered},
        SumsCase{"among others, CRLF", other + QStringLiteral("  yt-dlp_macos\r\n") + digest
                                           + QStringLiteral("  yt-dlp_linux\r\n") + other
                                           + QStringLiteral("  yt-dlp_linux_aarch64\r\n"),
                 lowered},
        SumsCase{"every kind of line break",
                 other + QStringLiteral("  a\u2028") + other + QStringLiteral("  b\u0085\v\f\r")
                     + digest + QStringLiteral("  yt-dlp_linux\u2029"),
                 lowered},
        SumsCase{"leading and trailing blanks", QStringLiteral("   ") + digest + QStringLiteral(" yt-dlp_linux  "),
                 lowered},
        SumsCase{"a longer name does not match", digest + QStringLiteral("  yt-dlp_linux_aarch64"), std::nullopt},
        SumsCase{"the name differs in case", digest + QStringLiteral("  YT-DLP_LINUX"), std::nullopt},
        SumsCase{"63 digits, then a valid line",
                 digest.left(63) + QStringLiteral("  yt-dlp_linux\n") + other + QStringLiteral("  yt-dlp_linux"),
                 other},
        SumsCase{"a g among the digits, then a valid line",
                 QStringLiteral("g") + digest.mid(1) + QStringLiteral("  yt-dlp_linux\n") + other
                     + QStringLiteral("  yt-dlp_linux"),
                 other},
        SumsCase{"full-width digits are not hexadecimal",
                 QString(64, QChar(0xFF11)) + QStringLiteral("  yt-dlp_linux"), std::nullopt},
        SumsCase{"three fields", digest + QStringLiteral("  yt-dlp_linux extra"), std::nullopt},
        SumsCase{"a tab is not a separator", digest + QStringLiteral("\tyt-dlp_linux"), std::nullopt},
        SumsCase{"empty", QString(), std::nullopt}));

// Even a line holding that exact name gives nullopt.
TEST(DownloaderReleaseChecksum, ANameWithABlankNeverMatches)
{
    EXPECT_EQ(DownloaderRelease::checksum(QStringLiteral("yt dlp"), digest + QStringLiteral("  yt dlp")),
              std::nullopt);
}

// Each pair is checked both ways. With both flags false, neither version is newer than the other.
struct VersionCase {
    const char* a;
    const char* b;
    bool aIsNewer;
    bool bIsNewer;
};

TEST(DownloaderReleaseVersions, ComparesDottedNumbers)
{
    // Parts compare as numbers, so 10 beats 9 and 02 equals 2. A missing part counts as 0, so
    // 2025.10 equals 2025.10.0, while an extra non-zero part is newer. A non-numeric part acts as
    // 0 here, an empty string equals "0", and -1 reads as a negative number below 0.
    const VersionCase cases[] = {
        {"2025.10.22", "2025.9.30", true, false},   {"2025.10.22", "2025.10.22", false, false},
        {"2025.10.22.1", "2025.10.22", true, false}, {"2025.10", "2025.10.0", false, false},
        {"2025.abc.1", "2025.0.1", false, false},    {"2025.1.1", "2025.abc.5", true, false},
        {"2025.10.02", "2025.10.2", false, false},   {"2026", "2025.12.31", true, false},
        {"", "0", false, false},                     {"-1", "0", false, true},
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(DownloaderRelease::isNewer(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.aIsNewer)
            << c.a << " vs " << c.b;
        EXPECT_EQ(DownloaderRelease::isNewer(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.bIsNewer)
            << c.b << " vs " << c.a;
    }
}

struct AgeCase {
    const char* version;
    const char* now; // ISO 8601, UTC
    // nullopt means the version holds no date that can be read.
    std::optional<qint64> days;
};

TEST(DownloaderReleaseAge, CountsWholeDaysInUtc)
{
    // Days count from midnight UTC of the version's date and are cut toward zero. So 12 hours
    // before that midnight gives 0, 24 hours before gives -1, and 36 hours after gives 1. A
    // leading non-numeric part and a fourth part are ignored, while two parts, year zero, an
    // overflowing year and an empty string give nullopt.
    const AgeCase cases[] = {
        {"2025.10.22", "2025-10-23T12:00:00Z", 1},
        {"2025.10.22", "2025-10-22T23:59:00Z", 0},
        {"2025.10.22", "2025-10-21T00:00:00Z", -1},
        {"2025.10.22", "2025-10-21T12:00:00Z", 0},
        {"2025.10", "2025-10-23T12:00:00Z", std::nullopt},
        {"nightly.2025.10.22", "2025-10-23T12:00:00Z", 1},
        {"2025.10.22.123456", "2025-10-23T12:00:00Z", 1},
        {"2025.13.01", "2026-01-02T00:00:00Z", 1},  // month 13 rolls into the next year
        {"2025.02.30", "2025-03-03T00:00:00Z", 1},  // 30 February is 2 March
        {"2025.03.00", "2025-03-01T00:00:00Z", 1},  // day 0 is the last day of February
        {"2024.12.22", "2025-02-20T00:00:00Z", 60},
        {"2024.12.22", "2025-02-21T00:00:00Z", 61},
        {"0.0.0", "2025-10-23T00:00:00Z", std::nullopt},
        {"99999999999999999999.1.1", "2025-10-23T00:00:00Z", std::nullopt},
        {"", "2025-10-23T00:00:00Z", std::nullopt},
    };
    for (const AgeCase& c : cases) {
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate);
        // A typo in a time string stops the case here instead of being read as an invalid time.
        ASSERT_TRUE(now.isValid()) << c.now;
        EXPECT_EQ(DownloaderRelease::ageInDays(QString::fromLatin1(c.version), now), c.days)
            << c.version << " at " << c.now;
    }
}

TEST(DownloaderReleaseAge, AnyTimeZoneOfNowCountsInUtc)
{
    // 00:30 on the 23rd in UTC+2 is still the 22nd in UTC.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-10-23T00:30:00+02:00"), Qt::ISODate);
    EXPECT_EQ(DownloaderRelease::ageInDays(QStringLiteral("2025.10.22"), now), 0);
}

} // namespace
