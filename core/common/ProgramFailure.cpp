#include "core/common/ProgramFailure.h"

#include <QRegularExpression>

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> phrases)
{
    for (const char* phrase : phrases) {
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The file that ffmpeg names with the reason it could not open it: the
// line "<path>: <reason>" (a log tag in brackets before the path is no part of
// it), or since ffmpeg 6 the line "Error opening input file <path>." with the
// reason on a line of its own.
QString fileNamed(const QString& output, const QString& reason)
{
    if (!output.contains(reason, Qt::CaseInsensitive))
        return {};
    static const QRegularExpression opening(QStringLiteral("^Error opening input file (.+)\\.\\s*$"),
                                            QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = opening.match(output); match.hasMatch())
        return match.captured(1).trimmed();
    const QRegularExpression line(QStringLiteral("^(?:\\[[^\\]]*\\] )?(.+): ") + QRegularExpression::escape(reason)
                                      + QStringLiteral("\\s*$"),
                                  QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator lines = line.globalMatch(output);
    while (lines.hasNext()) {
        const QString path = lines.next().captured(1).trimmed();
        if (!path.startsWith(QLatin1String("Error opening")))
            return path;
    }
    return {};
}

} // namespace

ProgramFailure ProgramFailure::read(const QString& output)
{
    // A full disk first: it is what the user must mend whatever else failed
    // with it.
    if (containsAny(output, {"no space left on device", "[errno 28]", "disk quota exceeded"}))
        return {Cause::diskFull, {}};
    if (const QString path = fileNamed(output, QStringLiteral("No such file or directory")); !path.isEmpty())
        return {Cause::fileMissing, path};
    if (const QString path = fileNamed(output, QStringLiteral("Invalid data found when processing input"));
        !path.isEmpty())
        return {Cause::unreadableFile, path};
    if (containsAny(output, {"is not a valid url"}))
        return {Cause::notALink, {}};
    if (containsAny(output, {"unsupported url:"}))
        return {Cause::noVideo, {}};
    if (containsAny(output, {"http error 404"}))
        return {Cause::pageMissing, {}};
    if (containsAny(output, {"connection refused", "name or service not known", "temporary failure in name resolution",
                             "nodename nor servname", "network is unreachable", "no route to host", "timed out",
                             "getaddrinfo failed", "failed to resolve"}))
        return {Cause::siteUnreachable, {}};
    return {};
}
