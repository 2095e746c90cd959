#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The newest published release of yt-dlp as the release service describes it,
// and the pure rules of keeping the application's own copy current: reading
// the release record, finding a file's SHA-256 in the checksum list,
// comparing versions and telling a version's age from the date in it.
struct DownloaderRelease {
    QString version;                     // the release's tag, a date version such as "2025.10.22"
    QString binaryURL;                   // where the Linux build of this release is downloaded from
    std::optional<QString> checksumsURL; // the release's checksum list, when it has one

    bool operator==(const DownloaderRelease& other) const = default;

    // The asset names of the Linux builds and of the checksum list.
    static inline const QString linuxAssetName = QStringLiteral("yt-dlp_linux");
    static inline const QString linuxArmAssetName = QStringLiteral("yt-dlp_linux_aarch64");
    static inline const QString checksumsAssetName = QStringLiteral("SHA2-256SUMS");

    // The asset built for the machine this program runs on.
    static QString buildAssetName();

    class ParseError : public AppError {
    public:
        enum class Kind { malformed, noLinuxBinary };
        explicit ParseError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const ParseError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    // Reads the release service's latest-release record; the build is the
    // asset of the given name. Throws ParseError.
    static DownloaderRelease parse(const QByteArray& githubReleaseJSON, const QString& assetName = buildAssetName());

    // The file's SHA-256 in the checksum list, as 64 lower-case hexadecimal
    // digits, or none.
    static std::optional<QString> checksum(const QString& fileName, const QString& sums);

    // Whether version a is newer than version b, comparing their dotted numbers.
    static bool isNewer(const QString& a, const QString& b);

    // Whole days (signed, in UTC) from the date written in the version to now,
    // or none when the version holds no date.
    static std::optional<qint64> ageInDays(const QString& version, const QDateTime& now);
};
