#pragma once

#include <QList>
#include <QString>

// The one sentence an export that ffmpeg ended in error shows: what the user
// was saving and why it failed. ffmpeg's own words go to the debug log.
namespace ExportFailure {

// One file ffmpeg reads, with the title of the library clip it belongs to;
// no title for the clip being saved itself.
struct Input {
    QString path;
    QString clipTitle;
};

struct Subject {
    // What the user saves: a clip's title or the file's name.
    QString name;
    // How the window words the action: "saved", "exported".
    QString verb;
    // The folder ffmpeg writes into, as the user can find it.
    QString writesTo;
    QList<Input> inputs;
};

// From what ffmpeg printed on its way out.
QString sentence(const QString& standardError, const Subject& subject);
// ffmpeg could not be started at all.
QString notStarted(const Subject& subject);

} // namespace ExportFailure
