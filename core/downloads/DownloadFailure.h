#pragma once

#include <QString>
#include <QStringList>

// Why a download failed, read from the downloader's last output lines, with
// one sentence for the user and the retry policy.
struct DownloadFailure {
    enum class Kind { refused, connection, unavailable, interrupted, other, wholeOnly };

    Kind kind = Kind::other;
    QString message;

    // A download runs at most this many times.
    static constexpr int attempts = 3;

    // The site turning a download away, the network and ffmpeg stopping
    // partway are usually temporary; the others are not. A site that sends a
    // file only whole (wholeOnly) gives a section the same nothing each time.
    bool isWorthRetrying() const;

    // Seconds to wait after the given attempt (from 1) before the next one.
    static double delay(int afterAttempt);

    static DownloadFailure classify(const QStringList& outputTail);

    static QString kindName(Kind kind);

    static QString refusedMessage();
    static QString connectionMessage();
    // A section asked of a site that cannot send parts of a file whose index
    // lies at its end: ffmpeg cannot reach the section's place in it.
    static QString wholeOnlyMessage();

    bool operator==(const DownloadFailure&) const = default;
};
