// What the release service and its checksum list say about the newest
// downloader: the record is refused or read (the updater judges its
// addresses), a checksum is always 64 lower-case hexadecimal digits, versions
// compare as an order.
#include "FuzzSupport.h"

#include "core/downloads/DownloaderRelease.h"

#include <algorithm>

namespace {

bool isLowerHex(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    try {
        const DownloaderRelease release = DownloaderRelease::parse(bytes, DownloaderRelease::linuxAssetName);
        FUZZ_CHECK(!release.version.isEmpty());
        FUZZ_CHECK(!DownloaderRelease::isNewer(release.version, release.version));
        DownloaderRelease::ageInDays(release.version, QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    } catch (const DownloaderRelease::ParseError&) {
    }

    // The same bytes as a checksum list, and its first two lines as versions.
    const QString text = QString::fromUtf8(bytes);
    for (const QString& name : {DownloaderRelease::linuxAssetName, DownloaderRelease::linuxArmAssetName}) {
        if (const auto sum = DownloaderRelease::checksum(name, text))
            FUZZ_CHECK(sum->size() == 64 && isLowerHex(*sum));
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString a = lines.value(0);
    const QString b = lines.value(1);
    FUZZ_CHECK(!(DownloaderRelease::isNewer(a, b) && DownloaderRelease::isNewer(b, a)));
    DownloaderRelease::ageInDays(a, QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    return 0;
}
