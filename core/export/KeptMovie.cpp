/*
 * Describes a finished movie that stayed outside the folder it was saved to. Its folder and name
 * come from the stored path, and it gives the sentence shown to the user. causeOf turns the
 * system's error text into a cause in plain words, and a list of movies goes to compact JSON text
 * and back for storage.
 */
#include "core/export/KeptMovie.h"

#include "core/common/ProgramFailure.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

QString KeptMovie::folder() const
{
    return QFileInfo(file).absolutePath();
}

QString KeptMovie::fileName() const
{
    return QFileInfo(file).fileName();
}

QString KeptMovie::sentence(const QString& shownName) const
{
    return QStringLiteral("\u201C%1\u201D is kept in %2, as %3.").arg(shownName, folder(), cause);
}

QString KeptMovie::causeOf(const QString& systemWords, const QString& folderName, bool isDownloads)
{
    // The system's text of each error, in whatever language it speaks; it
    // may be all the words or end a longer message.
    const auto is = [&systemWords](int error) {
        // strerror answers in the locale's encoding, hence fromLocal8Bit; a suffix match also
        // accepts text such as "rename: " followed by the system's words.
        const QString words = QString::fromLocal8Bit(std::strerror(error));
        return systemWords == words || systemWords.endsWith(QStringLiteral(": ") + words);
    };
    const QString quoted = QStringLiteral("\u201C%1\u201D").arg(folderName);
    // Full disk is tested first, then lack of permission; any other text gets the general cause
    // that the move failed.
    if (is(ENOSPC) || is(EDQUOT) || ProgramFailure::read(systemWords).cause == ProgramFailure::Cause::diskFull)
        return QStringLiteral("the disk that holds %1 is full").arg(isDownloads ? QStringLiteral("Downloads") : quoted);
    if (is(EACCES) || is(EPERM) || is(EROFS))
        return isDownloads ? QStringLiteral("the Downloads folder cannot be written to")
                           : QStringLiteral("the folder %1 cannot be written to").arg(quoted);
    return QStringLiteral("it could not be moved to %1").arg(isDownloads ? QStringLiteral("Downloads") : quoted);
}

QString KeptMovie::storedText(const QList<KeptMovie>& movies)
{
    QJsonArray list;
    for (const KeptMovie& movie : movies)
        list.append(QJsonObject{{QStringLiteral("file"), movie.file}, {QStringLiteral("cause"), movie.cause}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<KeptMovie> KeptMovie::fromStoredText(const QString& text)
{
    QList<KeptMovie> movies;
    // Text that is not a JSON array gives an empty array here, so the result is an empty list
    // rather than an error.
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QString file = value.toObject().value(QStringLiteral("file")).toString();
        const QString cause = value.toObject().value(QStringLiteral("cause")).toString();
        // An entry with either key missing, not a string or empty is dropped, and the rest of the
        // list is kept.
        if (!file.isEmpty() && !cause.isEmpty())
            movies.append({file, cause});
    }
    return movies;
}
