/*
 * Drives the Quick Cut word-fixing flow as a demo coroutine. It opens the clip, lets it be
 * listened to, shows a CaptionEditor in its own picture window and takes up to three pictures. The
 * captions controller is held through QPointer because the window can close across a co_await. It
 * is checked at three points, and finding it gone ends the scenario with DemoError.
 */
#include "demo/WordFixingScenario.h"

#include "captions/CaptionController.h"
#include "captions/CaptionEditor.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/QuickCutSteps.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"

#include <QPointer>
#include <QStringList>

namespace DemoDriver {

namespace {

// Reads the lines over the whole clip, 0 … duration, and keeps only those that still hold words to
// check.
QList<CaptionController::Line> doubtfulLines(const CaptionController& captions, double duration)
{
    QList<CaptionController::Line> doubtful;
    for (const CaptionController::Line& line : captions.lines(0, duration))
        if (!line.doubtful.isEmpty())
            doubtful.append(line);
    return doubtful;
}

// "text -> check ["a", "b"]" for each line, joined by " | ".
QString described(const QList<CaptionController::Line>& lines)
{
    QStringList texts;
    for (const CaptionController::Line& line : lines) {
        QStringList words;
        for (const QString& word : line.doubtful)
            words.append(QLatin1Char('"') + word + QLatin1Char('"'));
        texts.append(line.text + QStringLiteral(" -> check [") + words.join(QStringLiteral(", ")) +
                     QLatin1Char(']'));
    }
    return texts.join(QStringLiteral(" | "));
}

} // namespace

DemoTask fixWords(DemoRun& run, MediaClip clip)
{
    co_await QuickCutSteps::open(run, clip);
    const QPointer<QuickCutModel> model = QuickCutSteps::model(run);
    const QPointer<CaptionController> captions = model->captions();

    co_await QuickCutSteps::listen(run, model);
    if (!captions)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));

    // Both callbacks handed to the editor are empty, so nothing outside the editor reacts to them.
    auto* view = new CaptionEditor(captions, 0, clip.duration, [](double) {}, [] {});
    // The size the editor's sheet has in the windows, so every line shows.
    view->setMinimumSize(CaptionEditor::sheetSize);
    QWidget* editor = QuickCutSteps::pictureWindow(view, QStringLiteral("Fix Words"), run.coordinator());
    co_await run.pause(1);
    run.shot(editor, QStringLiteral("80-fix-words.png"));

    // The doubtful lines are read after the first picture, from the controller's current state.
    const QList<CaptionController::Line> doubtful = doubtfulLines(*captions, clip.duration);
    debugLog(QStringLiteral("[demo] fixwords: ") + described(doubtful));

    if (!doubtful.isEmpty()) {
        // Only the first doubtful line is confirmed; the rest are left to check.
        captions->confirm(doubtful.first());
        co_await run.pause(0.6);
        run.shot(editor, QStringLiteral("81-fix-words-one-confirmed.png"));
    }

    if (!captions)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    // The lines are read again rather than reusing `doubtful`, because confirming changed which
    // lines still hold doubtful words. The first of those left is retyped with a suffix.
    const QList<CaptionController::Line> remaining = doubtfulLines(*captions, clip.duration);
    if (!remaining.isEmpty()) {
        const CaptionController::Line& line = remaining.first();
        captions->replaceLine(line, line.text + QStringLiteral(" (edited)"));
        co_await run.pause(0.6);
        run.shot(editor, QStringLiteral("82-fix-words-one-corrected.png"));
    }

    if (!captions)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    // Counts words, not lines, still to check across the whole clip, for the log.
    qsizetype left = 0;
    for (const CaptionController::Line& line : captions->lines(0, clip.duration))
        left += line.doubtful.size();
    debugLog(QStringLiteral("[demo] fixwords: %1 words still to check").arg(left));
}

} // namespace DemoDriver
