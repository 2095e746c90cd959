/*
 * Filters yt-dlp intermediates and hidden names out of a folder listing. It picks the first name
 * with the format's extension, or else the first other name that is left.
 */
#include "core/downloads/DownloadedFile.h"

#include <QRegularExpression>

namespace DownloadedFile {

bool isIntermediate(const QString& fileName)
{
    if (fileName.startsWith(QLatin1Char('.')))
        return true;
    // The alternatives are: endings of partial, fragment, ytdl and temp files; a format-id part
    // before the extension, as in "x.f137.mp4"; ".temp." before the extension; and ".part-Frag"
    // anywhere in the name.
    static const QRegularExpression pattern(
        QStringLiteral("(\\.part(-Frag\\d+)?|\\.ytdl|\\.temp|\\.tmp)$|\\.f[0-9]+\\.[A-Za-z0-9]+$|\\.temp\\.[A-Za-z0-9]+$|\\.part-Frag"));
    return pattern.match(fileName).hasMatch();
}

QString expectedExtension(OutputFormat format)
{
    return format == OutputFormat::mp3 ? QStringLiteral("mp3") : QStringLiteral("mp4");
}

std::optional<QString> choose(const QStringList& fileNames, OutputFormat format)
{
    const QString suffix = QLatin1Char('.') + expectedExtension(format);
    std::optional<QString> fallback;
    for (const QString& name : fileNames) {
        if (isIntermediate(name))
            continue;
        // The comparison ignores case, so "X.MP4" matches too. The first match in listing order
        // returns at once.
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return name;
        // Only the first non-intermediate name is kept as the fallback.
        if (!fallback)
            fallback = name;
    }
    return fallback;
}

} // namespace DownloadedFile
