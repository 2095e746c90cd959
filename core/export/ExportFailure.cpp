/*
 * Composes one user-facing sentence for a failed ffmpeg run: an opening naming the subject and
 * verb, a cause chosen from ProgramFailure's reading of standard error, and a closing period. A
 * file named in the failure is matched against the subject's inputs by cleaned path. A matching
 * input is named by its library clip's title, or as the clip's own media file when it has no
 * title.
 */
#include "core/export/ExportFailure.h"

#include "core/common/ProgramFailure.h"

#include <QDir>
#include <QFileInfo>

namespace ExportFailure {

namespace {

// For example, name "Intro" and verb "saved" give "“Intro” could not be saved: ".
QString opening(const Subject& subject)
{
    return QStringLiteral("\u201C%1\u201D could not be %2: ").arg(subject.name, subject.verb);
}

// Whose file it is, for a file ffmpeg could not open: a clip of the library
// by its title, anything else by its name.
QString fileOf(const Subject& subject, const QString& path)
{
    // Both sides are cleaned, so "a//b/./c.mp4" and "a/b/c.mp4" match.
    const QString printed = QDir::cleanPath(path);
    for (const Input& input : subject.inputs) {
        if (QDir::cleanPath(input.path) != printed)
            continue;
        return input.clipTitle.isEmpty() ? QStringLiteral("the clip\u2019s media file")
                                         : QStringLiteral("the media file of \u201C%1\u201D").arg(input.clipTitle);
    }
    // A path that is not an input is named by its file name alone, without its folder.
    return QStringLiteral("the file \u201C%1\u201D").arg(QFileInfo(path).fileName());
}

bool isInput(const Subject& subject, const QString& path)
{
    const QString printed = QDir::cleanPath(path);
    for (const Input& input : subject.inputs) {
        if (QDir::cleanPath(input.path) == printed)
            return true;
    }
    return false;
}

} // namespace

QString sentence(const QString& standardError, const Subject& subject)
{
    const ProgramFailure failure = ProgramFailure::read(standardError);
    QString cause;
    switch (failure.cause) {
    case ProgramFailure::Cause::diskFull:
        cause = QStringLiteral("there is no space left on the disk that holds %1")
                    .arg(QDir::toNativeSeparators(subject.writesTo));
        break;
    case ProgramFailure::Cause::fileMissing:
        // For example, a missing input of clip "Intro" reads "the media file of “Intro” is missing
        // from the library"; a file that is not an input just "is missing".
        cause = fileOf(subject, failure.file)
            + (isInput(subject, failure.file) ? QStringLiteral(" is missing from the library")
                                              : QStringLiteral(" is missing"));
        break;
    case ProgramFailure::Cause::unreadableFile:
        cause = fileOf(subject, failure.file) + QStringLiteral(" holds no audio or video that can be read");
        break;
    // Any other cause points to the debug log instead of naming a file.
    default:
        cause = QStringLiteral("ffmpeg stopped with an error (its message is in the debug log)");
        break;
    }
    return opening(subject) + cause + QLatin1Char('.');
}

QString notStarted(const Subject& subject)
{
    // The added text ends with its own period, so none is appended.
    return opening(subject) + QStringLiteral("ffmpeg could not be started.");
}

} // namespace ExportFailure
