/*
 * Picks the first cause that applies, in this order: missing, folder, unreadable, full disk. After
 * those it returns the reason itself when it already names the quoted file, else a generic
 * sentence, so the system's text is returned only when it contains the quoted name.
 */
#include "core/library/NotOpened.h"

#include "core/common/ProgramFailure.h"
#include "core/common/Sentence.h"

QString NotOpened::sentence(const QString& fileName, const QString& reason, const Facts& facts)
{
    const QString quoted = QStringLiteral("\u201C") + fileName + QStringLiteral("\u201D");
    if (!facts.exists)
        return quoted + QStringLiteral(" could not be found.");
    if (facts.isFolder)
        return quoted + QStringLiteral(" is a folder, not a media file.");
    if (!facts.readable)
        return QStringLiteral("You have no permission to read ") + quoted + QLatin1Char('.');
    if (ProgramFailure::read(reason).cause == ProgramFailure::Cause::diskFull)
        return quoted + QStringLiteral(" could not be added: there is no space left on the disk that holds the library.");
    // The library's own sentences name the file; the system's words do not.
    if (reason.contains(quoted))
        return endedSentence(reason);
    return quoted + QStringLiteral(" could not be added to the library.");
}
