/*
 * Pure decisions for the captions panel, worked out from plain values so they can be tested
 * without widgets. They cover which sections and state block show, the listen title, the list of
 * notes, and the language picker's entries.
 */
#include "captions/CaptionFormRules.h"

namespace CaptionFormRules {

// Look, Swearing and the word actions show only when no job is running, captions exist and they
// are switched on. Language shows whenever no job is running, including after a failure.
Sections sections(const CaptionActivity& activity, bool hasCaptions, bool isOn)
{
    const bool settled = !activity.isWorking();
    const bool styling = settled && hasCaptions && isOn;
    return {styling, styling, styling, settled};
}

// A running job is checked before a failure, so a clip that has captions and is being listened to
// again shows progress, not the toggle.
StateBlock stateBlock(const CaptionActivity& activity, bool hasCaptions)
{
    if (activity.isWorking())
        return StateBlock::progress;
    if (activity.isFailed())
        return StateBlock::failure;
    return hasCaptions ? StateBlock::showToggle : StateBlock::explanation;
}

QString listenTitle(bool hasCaptions)
{
    return hasCaptions ? QStringLiteral("Listen Again") : QStringLiteral("Add Captions");
}

// Notes come in a fixed order: timing, then placement, then coverage, so there are at most three.
QList<Note> notes(const NoteFacts& facts)
{
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    QList<Note> shown;
    // A missing timing number, or one of 1 or less, counts as the older timing. A timing of 2
    // gives no note.
    if (!facts.timing || *facts.timing <= 1)
        shown.append({QStringLiteral("clock.arrow.circlepath"),
                      QStringLiteral("These captions were timed the older way. Choose Listen Again for tighter "
                                     "timing."),
                      false});
    if (facts.placementKnown && facts.placementCovered) {
        // When the placement is covered, an undragged bottom placement gets an information note,
        // and any other placement gets an orange warning.
        if (facts.bottomUndragged)
            shown.append({QStringLiteral("info.circle"),
                          QStringLiteral("Bottom sits low, where TikTok and Reels put the username and description. "
                                         "Choose Lower to stay clear of them."),
                          false});
        else
            shown.append({warning,
                          QStringLiteral("The captions sit where the apps show their own buttons. Drag them on the "
                                         "picture, or choose another position."),
                          true});
    }
    // An uncovered selection takes precedence. Hearing nothing is reported only when the
    // transcript covers the selection.
    if (!facts.covers)
        shown.append({warning,
                      QStringLiteral("Part of the selection has not been listened to yet. Choose Listen Again, or "
                                     "it happens when you save."),
                      true});
    else if (facts.heardNothing)
        shown.append({QStringLiteral("speaker.slash"), QStringLiteral("No speech was heard in the selection."), false});
    return shown;
}

// Returns the list unchanged when the current id is in it. Otherwise it puts an entry built from
// the id first, so the picker can still show the current language.
QList<CaptionLanguage> languageChoices(const QList<CaptionLanguage>& languages, const QString& language)
{
    for (const CaptionLanguage& entry : languages) {
        if (entry.id == language)
            return languages;
    }
    QList<CaptionLanguage> choices{CaptionLanguage::fromIdentifier(language)};
    choices.append(languages);
    return choices;
}

} // namespace CaptionFormRules
