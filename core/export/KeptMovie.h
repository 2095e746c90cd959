#pragma once

#include <QList>
#include <QString>

// A finished movie that could not reach the folder it was saved to and is
// kept in another place instead, with why in the user's words.
struct KeptMovie {
    // Where the movie is now.
    QString file;
    // Why it is not where it was saved: "the Downloads folder cannot be
    // written to".
    QString cause;

    QString folder() const;
    QString fileName() const;
    // The one sentence that tells the user of it, naming the movie as shown
    // (a window may shorten a long name) and the folder whole.
    QString sentence(const QString& shownName) const;
    QString sentence() const { return sentence(fileName()); }

    // The cause, from the system's words for why the move failed, for the
    // folder as the user knows it ("Downloads", or a folder they chose).
    static QString causeOf(const QString& systemWords, const QString& folderName, bool isDownloads);

    // A list of them as stored text, and back; what cannot be read is left out.
    static QString storedText(const QList<KeptMovie>& movies);
    static QList<KeptMovie> fromStoredText(const QString& text);

    bool operator==(const KeptMovie&) const = default;
};
