/*
 * Classifies the last output lines of a downloader run by matching lower-cased phrases in a fixed
 * order. Each kind comes with a message for the user. isWorthRetrying and delay use the resulting
 * kind to drive retries, and kindName gives each kind a fixed name.
 */
#include "core/downloads/DownloadFailure.h"

#include <QRegularExpression>

namespace {

// The phrases are lower case because classify matches them against text it has already
// lower-cased.
const char* const unavailablePhrases[] = {
    "private video",     "video unavailable", "has been removed",          "sign in to confirm",
    "members-only",      "not available in your country", "this live event will begin", "requires payment",
    "age-restricted",
};

const char* const refusedPhrases[] = {
    "403 forbidden", "403: forbidden", "http error 403", "http error 429", "too many requests", "access denied",
};

const char* const connectionPhrases[] = {
    "timed out",         "connection reset",        "connection refused", "network is unreachable",
    "temporary failure", "nodename nor servname",   "unable to download webpage", "no route to host",
    "incompleteread",    "connection aborted",
};

// Matching is case-sensitive, so it relies on the caller lower-casing the text first.
template <size_t N> bool containsAny(const QString& text, const char* const (&phrases)[N])
{
    for (const char* phrase : phrases) {
        if (text.contains(QLatin1String(phrase)))
            return true;
    }
    return false;
}

} // namespace

bool DownloadFailure::isWorthRetrying() const
{
    return kind == Kind::refused || kind == Kind::connection || kind == Kind::interrupted;
}

// After attempt 1 it waits 1.5 seconds; after any later attempt it waits 4. With three attempts
// that means 1.5 seconds and then 4.
double DownloadFailure::delay(int afterAttempt) { return afterAttempt < 2 ? 1.5 : 4.0; }

QString DownloadFailure::refusedMessage()
{
    return QStringLiteral("The video site refused the download. That is usually temporary: wait a moment and try again.");
}

QString DownloadFailure::connectionMessage()
{
    return QStringLiteral("The connection dropped during the download. Check the internet connection and try again.");
}

QString DownloadFailure::wholeOnlyMessage()
{
    return QStringLiteral("The site sends this video only as a whole file, so a section cannot be cut out of it: "
                          "download the whole video instead.");
}

QString DownloadFailure::kindName(Kind kind)
{
    switch (kind) {
    case Kind::refused:
        return QStringLiteral("refused");
    case Kind::connection:
        return QStringLiteral("connection");
    case Kind::unavailable:
        return QStringLiteral("unavailable");
    case Kind::interrupted:
        return QStringLiteral("interrupted");
    case Kind::other:
        return QStringLiteral("other");
    case Kind::wholeOnly:
        return QStringLiteral("wholeOnly");
    }
    return {};
}

DownloadFailure DownloadFailure::classify(const QStringList& outputTail)
{
    QStringList lines;
    for (const QString& line : outputTail) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    const QString text = lines.join(QLatin1Char('\n')).toLower();

    // This is kept only when every line was blank.
    QString detail = QStringLiteral("The download failed");
    if (!lines.isEmpty()) {
        // The last line is used unless a scan from the end finds a line starting with "ERROR". The
        // check runs on the original-case lines, so a lower-case "error:" is not picked.
        detail = lines.last();
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (it->startsWith(QLatin1String("ERROR"))) {
                detail = *it;
                break;
            }
        }
        // Removes every "ERROR: " in the line, not only a leading one.
        detail.remove(QStringLiteral("ERROR: "));
    }

    // This is checked first, so output that also matches a refused or connection phrase is
    // reported as unavailable and is not retried.
    if (containsAny(text, unavailablePhrases))
        return {Kind::unavailable, detail};
    // The lookahead keeps codes such as 80 or 89 from matching: the 8 must not be followed by
    // another digit.
    static const QRegularExpression code8(QStringLiteral("exited with code 8(?![0-9])"));
    if (code8.match(text).hasMatch() || containsAny(text, refusedPhrases))
        return {Kind::refused, refusedMessage()};
    // This comes after the refused checks, so output holding both a 403 and a timeout counts as
    // refused.
    if (containsAny(text, connectionPhrases))
        return {Kind::connection, connectionMessage()};
    // ffmpeg's reader of MP4 files could not seek to where the section's
    // frames lie, and wrote none: the site sends the file from its start
    // however it is asked (a section dropped partway would have some).
    static const QRegularExpression unreachablePart(QStringLiteral("offset 0x[0-9a-f]+: partial file"));
    // "ki?b" accepts both "kb" and "kib" in the lower-cased text.
    static const QRegularExpression nothingWritten(QStringLiteral("video:0ki?b audio:0ki?b"));
    // Both signs are needed. A partial-file error while some data was written is not wholeOnly and
    // falls through to interrupted.
    if (unreachablePart.match(text).hasMatch() && nothingWritten.match(text).hasMatch())
        return {Kind::wholeOnly, wholeOnlyMessage()};
    // Any other ffmpeg exit counts as interrupted and is retried, with the detail quoted inside
    // the message.
    if (text.contains(QLatin1String("ffmpeg exited with code")))
        return {Kind::interrupted, QStringLiteral("The download stopped partway (") + detail + QStringLiteral("). Try again.")};
    // Anything unmatched keeps the downloader's own chosen line as its message and is not retried.
    return {Kind::other, detail};
}
