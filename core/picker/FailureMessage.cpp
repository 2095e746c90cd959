/*
 * Turns a downloader's error text into the one sentence the picker shows. readFailureMessage and
 * downloadFailureMessage first ask ProgramFailure::read for a known cause and word those cases
 * themselves, naming the trimmed link in curly quotes or the clip's title. Every other text falls
 * through to failureMessage, which keeps only the last non-empty line.
 */
#include "core/picker/FailureMessage.h"

#include "core/common/ProgramFailure.h"
#include "core/downloads/DownloadFailure.h"

#include <QDir>
#include <QRegularExpression>

QString failureMessage(const QString& description)
{
    const QString text = description.trimmed();
    // Every line break Unicode knows: LF, VT, FF, CR (and CR LF), NEL, LS, PS.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\x0B\x0C\r\u0085\u2028\u2029]"));
    // Starts as the whole trimmed text, so a text that splits into no parts, such as an empty one,
    // is returned as it is.
    QString last = text;
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        last = lines.last();
    // remove() drops every occurrence, not only a leading one, so "ERROR: ERROR: x" gives "x".
    last.remove(QStringLiteral("ERROR: "));
    return last;
}

QString readFailureMessage(const QString& link, const QString& description)
{
    const QString quoted = QStringLiteral("\u201C") + link.trimmed() + QStringLiteral("\u201D");
    switch (ProgramFailure::read(description).cause) {
    case ProgramFailure::Cause::notALink:
        return quoted + QStringLiteral(" is not a link to a video.");
    case ProgramFailure::Cause::noVideo:
        return QStringLiteral("No video the downloader can read was found at ") + quoted + QLatin1Char('.');
    case ProgramFailure::Cause::pageMissing:
        return QStringLiteral("The site has no page at ") + quoted + QLatin1Char('.');
    case ProgramFailure::Cause::siteUnreachable:
        return QStringLiteral("The site of ") + quoted + QStringLiteral(" could not be reached.");
    default:
        return failureMessage(description);
    }
}

QString downloadFailureMessage(const QString& clipTitle, const QString& description, const QString& writesTo)
{
    if (ProgramFailure::read(description).cause == ProgramFailure::Cause::diskFull)
        return QStringLiteral("\u201C%1\u201D could not be downloaded: there is no space left on the disk that holds %2.")
            .arg(clipTitle, QDir::toNativeSeparators(writesTo));
    // Compared after trimming, so a trailing line break from the downloader still matches the
    // fixed whole-only text.
    if (description.trimmed() == DownloadFailure::wholeOnlyMessage())
        return QStringLiteral("\u201C%1\u201D cannot be cut out, as the site sends the video only as a whole file: "
                              "download the whole video instead (More options \u25B8 Download Whole Video).")
            .arg(clipTitle);
    return failureMessage(description);
}
