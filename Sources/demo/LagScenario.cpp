/*
 * Drives the lag scenario in order: open Quick Cut with a split framing, optionally turn on
 * captions, then play, pause and seek while LagMeasures watches the result pane. It then drags the
 * face box through the model while playing and while paused, times forty paused framing steps
 * until drawn, and times single interface steps. Last, it presses and drags the two crop boxes
 * with synthetic mouse events. The model, player and window are held through QPointer and checked
 * again after awaits; where a later step needs them and they are gone, a DemoError ends the run.
 * Every result goes to the debug log.
 */
#include "demo/LagScenario.h"

#include "captions/CaptionController.h"
#include "demo/DemoError.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/LagMeasures.h"
#include "demo/QuickCutSteps.h"
#include "demo/WindowSettle.h"
#include "core/downloads/DownloadError.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "reframe/CropBoxOverlay.h"
#include "reframe/ReframePreview.h"
#include "shell/Automation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <cmath>

namespace DemoDriver {

namespace {

// Face move per watch sample: about 60 samples in 2 s move the box roughly 0.048.
constexpr double dragPerSample = 0.0008;
constexpr int pausedSteps = 40;
constexpr double pausedStepMove = 0.001;
// Seconds a paused step may take to show its framing before it counts as missed.
constexpr double drawnWithin = 0.5;
constexpr qint64 stepPacingMs = 33;
// Name passed to QSettings for the writing steps; its file is removed afterwards.
const QString suiteName = QStringLiteral("snapkeel.lagtest");

// Moves one crop box of the window's framing by dx, through the model as a
// drag of the box would.
void moveBox(QuickCutModel* model, CropFocus Reframe::* box, double dx)
{
    if (!model)
        return;
    // Reads, edits and writes back the whole framing, so the model receives one change per move.
    Reframe framing = model->reframe();
    (framing.*box).centerX += dx;
    model->setReframe(framing);
}

QString pulledValues(const QList<double>& values)
{
    QStringList texts;
    for (const double value : values)
        texts.append(QString::asprintf("%.0f", value));
    return texts.join(QLatin1Char(' '));
}

CropBoxOverlay* box(QWidget* window, const QString& label)
{
    // The first visible overlay with that label is returned; hidden ones are skipped.
    for (CropBoxOverlay* overlay : window->findChildren<CropBoxOverlay*>())
        if (overlay->label() == label && overlay->isVisible())
            return overlay;
    return nullptr;
}

struct PausedDrag {
    // Seconds each drawn step took to show its framing.
    QList<double> drawTimes;
    // Steps not shown within half a second.
    int missed = 0;
    // Preview picture count before the first step.
    int startCount = 0;
};

// Forty framing steps while paused, each timed until the result pane shows
// a picture drawn in exactly that framing, paced to at least 33 ms a step.
DemoTask pausedDrag(DemoRun& run, QPointer<QuickCutModel> model, const LagMeasures& measures, PausedDrag& drag)
{
    drag.startCount = model->preview()->lastDrawn().count;
    for (int step = 0; step < pausedSteps && model; ++step) {
        // Each step moves the face 0.001 right; forty steps move it 0.04.
        moveBox(model, &Reframe::face, pausedStepMove);
        const CropFocus target = model->reframe().face;
        QElapsedTimer clock;
        clock.start();
        while (model) {
            // Polls every 2 ms; a step unseen after 0.5 s is missed and the next step starts.
            if (double(clock.nsecsElapsed()) / 1e9 >= drawnWithin) {
                ++drag.missed;
                break;
            }
            const std::optional<Reframe>& shown = measures.shownFraming();
            // Exact equality with this step's face, so a picture drawn for an earlier step does
            // not end the wait.
            if (shown && shown->face == target) {
                drag.drawTimes.append(double(clock.nsecsElapsed()) / 1e9);
                break;
            }
            co_await run.pause(0.002);
        }
        const qint64 took = clock.elapsed();
        // A step that took 10 ms waits a further 23 ms, so steps come no faster than one per 33
        // ms.
        if (took < stepPacingMs)
            co_await run.pause(double(stepPacingMs - took) / 1000);
    }
}

void timedSteps(LagMeasures& measures, QPointer<QuickCutModel> model)
{
    QSettings suite(QSettings::NativeFormat, QSettings::UserScope, suiteName);
    // An unwritable suite runs the writing step without writes.
    measures.setSuite(suite.isWritable() ? &suite : nullptr);
    // Forty repetitions at −0.001, then forty at +0.001, leave the face box where it started. The
    // game box ends 0.04 further right and the playhead about 0.4 s later.
    measures.step(QStringLiteral("moving the face box"), false,
                  [model] { moveBox(model, &Reframe::face, -pausedStepMove); });
    measures.step(QStringLiteral("moving the face box, with preferences written"), true,
                  [model] { moveBox(model, &Reframe::face, pausedStepMove); });
    measures.step(QStringLiteral("moving the game box"), false,
                  [model] { moveBox(model, &Reframe::game, pausedStepMove); });
    measures.step(QStringLiteral("moving the playhead (for comparison)"), false, [model] {
        if (model && model->player())
            Automation::showAt(model->player(), model->player()->currentTime() + 0.01, false);
    });
    // Detached before the local suite goes out of scope, so measures keeps no pointer to it.
    measures.setSuite(nullptr);
    // The suite exists only for these steps.
    suite.clear();
    // The cleared values are synced before the file is deleted.
    suite.sync();
    QFile::remove(suite.fileName());
}

DemoTask realDrags(DemoRun& run, QPointer<QuickCutModel> model, QPointer<QWidget> window, LagMeasures& measures)
{
    Reframe framing = model->reframe();
    // A fixed face framing, with 0.6 s for the overlays to show it before their geometry is read.
    framing.face = CropFocus{0.12, 0.5, 4};
    model->setReframe(framing);
    co_await run.pause(0.6);
    if (!window || !model)
        co_return;

    // The face box is pressed at its centre; the game box at 0.36 of the
    // picture's width, 60 points below its middle, clear of the face box.
    const CropBoxOverlay* face = box(window, QStringLiteral("Face cam"));
    const CropBoxOverlay* game = box(window, QStringLiteral("Game"));
    if (!face || !game)
        throw DemoError(QStringLiteral("Quick Cut shows no crop boxes to drag"));
    // The face overlay's picture rectangle gives the pane width for both pulls and the game
    // point's position, which is mapped from the game overlay.
    const QRectF picture = face->pictureRect();
    const QPointF facePoint = face->mapTo(window, face->boxRect().center());
    const QPointF gamePoint =
        game->mapTo(window, QPointF(picture.left() + picture.width() * 0.36, picture.center().y() + 60));

    // Named, not made inside the co_await: GCC 12 destroys a capturing
    // lambda that is turned into a coroutine's std::function argument twice.
    const std::function<double()> faceX = [model] { return model ? model->reframe().face.centerX : 0; };
    const std::function<double()> gameX = [model] { return model ? model->reframe().game.centerX : 0; };
    // pull clears its list first, so each log line shows only its own drag's values.
    co_await measures.pull(facePoint, picture.width(), faceX);
    debugLog(QStringLiteral("[demo] lag: real drag of the face box, pointer moved 80 points in 16 steps of 5; "
                            "box after each step: ") +
             pulledValues(measures.pulled()));
    co_await measures.pull(gamePoint, picture.width(), gameX);
    debugLog(QStringLiteral("[demo] lag: real drag of the game box, pointer moved 80 points in 16 steps of 5; "
                            "box after each step: ") +
             pulledValues(measures.pulled()));
}

QString milliseconds(const QList<double>& sorted, double seconds)
{
    // Formats the given seconds as milliseconds; an empty list prints none instead.
    return sorted.isEmpty() ? QStringLiteral("none") : QString::asprintf("%.2f", seconds * 1000);
}

} // namespace

DemoTask lag(DemoRun& run, MediaClip clip)
{
    co_await QuickCutSteps::open(run, clip);
    const QPointer<QuickCutModel> model = QuickCutSteps::model(run);
    // Without a player the scenario fails as a missing file.
    if (!model->player())
        throw DownloadError::fileNotFound();
    const QPointer<PlayerController> player = model->player();
    const QPointer<QWidget> window = run.coordinator()->quickCutWindow();
    const QPointer<CaptionController> captions = model->captions();

    // The split framing is set, and 4 s pass, before any measure.
    model->setReframe(DemoFraming::split());
    co_await run.pause(4);

    // Captions are turned on only when the environment sets TRIMORA_LAG_CAPTIONS to 1; the style
    // then censors swearing.
    if (run.environment().value(QStringLiteral("TRIMORA_LAG_CAPTIONS")) == QLatin1String("1") && model) {
        co_await QuickCutSteps::listen(run, model);
        if (captions) {
            CaptionStyle style = captions->style();
            style.censorsSwearing = true;
            captions->setStyle(style);
        }
        co_await run.pause(1);
    }
    if (!model || !player)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));

    // 0 words without a caption controller or transcript.
    const qsizetype words = captions && captions->transcript() ? captions->transcript()->words.size() : 0;
    debugLog(QStringLiteral("[demo] lag: preview ready %1, captions %2 words")
                 .arg(model->preview()->isReady() ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(words));

    LagMeasures measures(run, model, window);
    player->seek(0);
    co_await WindowSettle::windows(run, QStringLiteral("lag: the seek to the start"), 1);
    // The first watch times playing itself: on a busy machine the engine may
    // take a while to start, and that wait is not the preview's lag.
    player->play();
    {
        // Returns empty once the player plays or is gone, and a description while it has yet to
        // start.
        const std::function<QString()> starting = [player] {
            return !player || player->player()->isPlaying() ? QString() : QStringLiteral("the player to start");
        };
        const DemoTask started = WindowSettle::until(run, starting, QStringLiteral("lag: first play"));
        co_await started;
    }
    if (!player)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    co_await measures.watch(QStringLiteral("first play"), 2.5);

    // Three cycles of a 0.7 s pause and then play, each watched for 2.5 s; the loop stops early if
    // the player is gone.
    for (int cycle = 1; cycle <= 3 && player; ++cycle) {
        player->player()->pause();
        co_await run.pause(0.7);
        if (player)
            player->play();
        co_await measures.watch(QStringLiteral("after pause %1").arg(cycle), 2.5);
    }

    if (player)
        player->seek(1.0);
    QElapsedTimer moved;
    moved.start();
    std::optional<double> backInStep;
    // Polls every 10 ms for up to 2 s after the seek. The pane is back in step within 0.05 s of
    // the player, but only samples after the first 0.05 s count.
    while (double(moved.nsecsElapsed()) / 1e9 < 2.0) {
        co_await run.pause(0.01);
        const double passed = double(moved.nsecsElapsed()) / 1e9;
        if (passed > 0.05 && std::abs(measures.leaderTime() - measures.followerTime()) < 0.05) {
            backInStep = passed;
            break;
        }
    }
    // none when the pane never came within 0.05 s during the 2 s.
    debugLog(QStringLiteral("[demo] lag: playhead moved while playing: result pane back in step after ") +
             (backInStep ? QString::asprintf("%.2f", *backInStep) : QStringLiteral("none")) + QStringLiteral(" s"));
    co_await measures.watch(QStringLiteral("after moving the playhead"), 1.5);

    // Named for the reason given at the real drags.
    const std::function<void()> dragRight = [model] { moveBox(model, &Reframe::face, dragPerSample); };
    const std::function<void()> dragLeft = [model] { moveBox(model, &Reframe::face, -dragPerSample); };
    // dragRight runs before each sample, about 60 small moves during the 2 s.
    co_await measures.watch(QStringLiteral("dragging the face box while playing"), 2, dragRight);
    if (player)
        player->player()->pause();
    co_await run.pause(0.5);
    // dragLeft moves the box back by about as much, now with the player paused.
    co_await measures.watch(QStringLiteral("dragging the face box while paused"), 2, dragLeft);

    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    PausedDrag drag;
    co_await pausedDrag(run, model, measures, drag);

    // The timed steps run synchronously; they and the real drags each need both model and window.
    if (model && window)
        timedSteps(measures, model);
    if (model && window)
        co_await realDrags(run, model, window, measures);

    // Sorted for the worst time taken from the end; typical sorts its own copy.
    std::sort(drag.drawTimes.begin(), drag.drawTimes.end());
    // Counts every picture since the paused drag began, including those drawn during the timed
    // steps and the real drags.
    const int drawn = model ? model->preview()->lastDrawn().count - drag.startCount : 0;
    debugLog(QStringLiteral("[demo] lag: paused drag, %1 steps: picture caught up in ").arg(pausedSteps) +
             milliseconds(drag.drawTimes, LagMeasures::typical(drag.drawTimes)) + QStringLiteral(" ms typically, ") +
             milliseconds(drag.drawTimes, drag.drawTimes.isEmpty() ? 0 : drag.drawTimes.last()) +
             QStringLiteral(" ms at worst; %1 steps not drawn within half a second; %2 frames drawn")
                 .arg(drag.missed)
                 .arg(drawn));
}

} // namespace DemoDriver
