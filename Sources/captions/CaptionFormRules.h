#pragma once

#include "captions/CaptionActivity.h"
#include "core/captions/CaptionLanguage.h"

#include <QList>
#include <QString>

#include <optional>

// What the captions panel shows in each state, worked out without widgets.
namespace CaptionFormRules {

// The panel's sections besides the state block, which always shows.
struct Sections {
    bool look = false;        // "Look"
    bool swearing = false;    // "Swearing"
    bool wordActions = false; // "Fix Words…", "Listen Again", "Remove Captions"
    bool language = false;    // the language and automatic settings
    bool operator==(const Sections&) const = default;
};
Sections sections(const CaptionActivity& activity, bool hasCaptions, bool isOn);

// The state block at the top.
enum class StateBlock { progress, failure, explanation, showToggle };
StateBlock stateBlock(const CaptionActivity& activity, bool hasCaptions);

// The title of the listen button in the state block: "Listen Again" once the
// clip has captions, else "Add Captions".
QString listenTitle(bool hasCaptions);

// One note under "Show captions".
struct Note {
    QString symbol;
    QString text;
    bool orange = false; // something to act on; else information
    bool operator==(const Note&) const = default;
};

// What the notes depend on.
struct NoteFacts {
    std::optional<int> timing;    // the transcript's timing number
    bool placementKnown = false;  // an output size is known
    bool placementCovered = false;
    bool bottomUndragged = false; // placement bottom, no dragged position
    bool covers = true;           // the transcript holds the selection
    bool heardNothing = false;    // no caption line falls in the selection
};
QList<Note> notes(const NoteFacts& facts);

// The language picker's entries: the supported languages, with the current
// one put first when it is not among them.
QList<CaptionLanguage> languageChoices(const QList<CaptionLanguage>& languages, const QString& language);

// The texts of the panel.
inline const QString explanation = QStringLiteral(
    "Snapkeel listens to the clip and writes captions with every word timed. It all happens on this computer.");
inline const QString listenHelp = QStringLiteral("Listens to the clip on this computer and times every word");

} // namespace CaptionFormRules
