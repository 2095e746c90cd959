#pragma once

#include <QString>
#include <QStringList>

// Why a download failed, read from the downloader's last output lines, with
// one sentence for the user and the retry policy.
struct DownloadFailure {
    enum class Kind { refused, connection, unavailable, interrupted, other };

    Kind kind = Kind::other;
    QString message;

    // A download runs at most this many times.
    static constexpr int attempts = 3;

    // The site turning a download away, the network and ffmpeg stopping
    // partway are usually temporary; the others are not.
    bool isWorthRetrying() const;

    // Seconds to wait after the given attempt (from 1) before the next one.
    static double delay(int afterAttempt);

    static DownloadFailure classify(const QStringList& outputTail);

    static QString kindName(Kind kind);

    static QString refusedMessage();
    static QString connectionMessage();

    bool operator==(const DownloadFailure&) const = default;
};
