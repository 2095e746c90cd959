/*
 * Drives the tour's captions step through one Quick Cut window. It listens to the clip, pictures
 * and exports every caption look over a short stretch of heard words, then does the same for a
 * headline, a cut with a channel name and a corrected line, and checks that the words come back
 * when the window reopens. The model and controller are held by QPointer and rechecked with
 * requireModel after the awaits, because the window can close while the tour pauses; a window that
 * never opens ends the step quietly instead. Each export is handed a lambda that captures the
 * reframe, caption render and headline as they stood when it was asked for. With a long clip, a
 * last part listens around the fifth minute and then asks the listening to move to 399-410 s.
 */
#include "demo/CaptionStep.h"

#include "captions/CaptionController.h"
#include "captions/CaptionEditor.h"
#include "captions/CaptionForm.h"
#include "captions/CaptionPlacementCheck.h"
#include "core/captions/HeadlineMetrics.h"
#include "demo/CaptionWait.h"
#include "demo/DemoError.h"
#include "demo/DemoExport.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/QuickCutSteps.h"
#include "demo/DemoText.h"
#include "demo/PictureWindow.h"
#include "demo/WindowSettle.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DemoDriver {

namespace {

// Listening to a few seconds of speech on a slow, busy machine.
constexpr double listenLimit = 120;

// The headline pictured and exported over bold captions; its wrapped lines are logged from
// HeadlineMetrics at checkFrame.
const QString demoHeadline = QStringLiteral("He jumped the gap with one health left");
// The text the first caption line is corrected to; a line that already reads so is left untouched,
// so a rerun rewrites nothing.
const QString correctedLine = QStringLiteral("Alright, watch closely now.");
// A fixed portrait frame for the headline metrics and the placement checks, used whatever size the
// clip itself has.
const QSizeF checkFrame(1080, 1920);
// The looks' movies show the burned words and the movie's shape; a few
// seconds that hold words show both as well as the whole clip does, for a
// fraction of the encoding.
constexpr double stretchSeconds = 3.0;

// The default style with only look, placement, custom height and highlight changed: subtitle gets
// no highlight, every other look yellow. The headline part passes customY 0.6 and 0.9, which its
// log line reports as the captions' heights.
CaptionStyle style(CaptionStyle::Look look, CaptionStyle::Placement placement = CaptionStyle::Placement::lower,
                   std::optional<double> customY = std::nullopt)
{
    CaptionStyle style; // the default style, then the differences
    style.look = look;
    style.placement = placement;
    style.customY = customY;
    style.highlight = look == CaptionStyle::Look::subtitle ? CaptionStyle::Highlight::none
                                                            : CaptionStyle::Highlight::yellow;
    return style;
}

QString flag(bool value)
{
    // Booleans spelled true or false for the log lines.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The first six words as text@seconds joined by spaces, so the log shows timing without the whole
// transcript; fewer words give fewer parts, none an empty text.
QString sample(const QList<TranscriptWord>& words)
{
    QStringList parts;
    for (const TranscriptWord& word : words.mid(0, 6))
        parts.append(word.text + QLatin1Char('@') + DemoText::seconds(word.start));
    return parts.join(QLatin1Char(' '));
}

using QuickCutSteps::picture;

void closeQuickCut(DemoRun& run)
{
    // Does nothing when the run has no coordinator or no Quick Cut window is open.
    if (QWidget* window = run.coordinator() ? run.coordinator()->quickCutWindow() : nullptr)
        window->close();
}

void requireModel(const QPointer<QuickCutModel>& model)
{
    // The QPointer is cleared once the window's model is destroyed, so this throws instead of
    // letting the step touch a dead model after a pause.
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed during the captions step"));
}

// Waits for the listening itself to end (its future finished and the
// controller no longer working), or for the limit; never fails on its own.
// Unlike a wait on the controller alone, an earlier transcript does not end
// it before the new listening has even begun.
DemoTask waitForListening(DemoRun& run, QFuture<void> listening, QPointer<CaptionController> captions)
{
    // 120 s becomes 120000 ms, counted from the call; each pass pauses lookSeconds, and a
    // destroyed controller also ends the loop.
    const QDeadlineTimer limit(static_cast<qint64>(listenLimit * 1000));
    while (captions && (!listening.isFinished() || captions->activity().isWorking()) && !limit.hasExpired())
        co_await run.pause(WindowSettle::lookSeconds);
}

// The stretch of the selection the looks are exported over: from the first
// heard word, for stretchSeconds (earlier when the selection ends first), on
// whole quarter seconds like the tour's other exact cuts.
struct Stretch {
    double in = 0;
    double out = 0;
};

// Takes the first word in transcript order that starts inside the selection, or inPoint when none
// does.
Stretch wordsStretch(const Transcript& transcript, double inPoint, double outPoint)
{
    // Rounds down to a quarter second: 1.3 becomes 1.25, 10.1 becomes 10.
    const auto quarter = [](double seconds) { return std::floor(seconds * 4) / 4; };
    double start = inPoint;
    for (const TranscriptWord& word : transcript.words) {
        if (word.start >= inPoint && word.start < outPoint) {
            start = word.start;
            break;
        }
    }
    // With the selection 0-10 and the first word at 1.3: min(10, 1.25 + 3) gives an out of 4.25
    // and an in of 1.25.
    const double out = std::min(quarter(outPoint), quarter(start) + stretchSeconds);
    // Stepping back from out keeps the full length when the selection ends soon after the word: a
    // word at 1.3 with an out point of 2.6 gives 0-2.5, never starting before inPoint.
    return {std::max(inPoint, out - stretchSeconds), out};
}

QString coverage(const std::optional<Transcript>& transcript)
{
    // The covered span as start-end seconds, or none-none without a transcript.
    return transcript ? DemoText::seconds(transcript->coveredStart) + QLatin1Char('-')
                            + DemoText::seconds(transcript->coveredEnd)
                      : QStringLiteral("none-none");
}

QString firstWord(const std::optional<Transcript>& transcript)
{
    // Without a transcript or words the log still gets the same shape, with ? and none.
    if (!transcript || transcript->words.isEmpty())
        return QStringLiteral("first \u201c?\u201d at none");
    return QStringLiteral("first \u201c%1\u201d at %2")
        .arg(transcript->words.first().text, DemoText::seconds(transcript->words.first().start));
}

} // namespace

DemoTask caption(DemoRun& run, MediaClip clip, QSize size, std::optional<MediaClip> longClip)
{
    // The step needs the application's coordinator; without one it fails outright.
    AppCoordinator* coordinator = run.coordinator();
    if (!coordinator)
        throw DemoError(QStringLiteral("no application for the captions step"));

    // The whole clip, from 0 to its duration, is the selection.
    coordinator->showQuickCut(clip, 0.0, clip.duration);
    co_await WindowSettle::windows(run, QStringLiteral("captions: Quick Cut"), 1.5);
    QPointer<QuickCutModel> model = QuickCutSteps::modelIfOpen(run);
    // A window that did not open ends the step without failing the tour.
    if (!model)
        co_return;
    QPointer<CaptionController> captions = model->captions();

    const bool existing = captions->transcript().has_value();
    debugLog(QStringLiteral("[demo] captions: can caption %1, language %2, existing %3")
                 .arg(flag(model->canCaption()), captions->language(), flag(existing)));

    // A stored transcript that already holds the selection is reported as
    // such; otherwise the time is that of the listening itself.
    std::optional<double> listened;
    // Listening happens only when there is no transcript or the stored one does not cover the
    // selection; the clock then times the request plus the wait, so a wait cut off by the limit
    // logs about 120 s.
    if (!existing || !captions->covers(model->inPoint(), model->outPoint())) {
        QElapsedTimer clock;
        clock.start();
        const QFuture<void> listening = model->addCaptions(true);
        const DemoTask waiting = waitForListening(run, listening, captions);
        co_await waiting;
        listened = clock.elapsed() / 1000.0;
    }
    // The wait never fails on its own, so the closed window and the missing transcript are both
    // checked here.
    requireModel(model);
    // The message carries the activity as CaptionWait::describe prints it, for example whether it
    // failed or is still working.
    if (!captions->transcript())
        throw DemoError(QStringLiteral("captions: no transcript, ") + CaptionWait::describe(captions->activity()));
    {
        const Transcript& transcript = *captions->transcript();
        const QString how = listened ? QStringLiteral("in %1 s").arg(DemoText::seconds(*listened))
                                     : QStringLiteral("from the existing transcript");
        debugLog(QStringLiteral("[demo] captions: %1 words %2 by %3, covered %4; %5")
                     .arg(transcript.words.size())
                     .arg(how, transcript.engine, coverage(transcript), sample(transcript.words)));
    }

    // With no player the picture is taken wherever playback stands.
    if (PlayerController* player = model->player())
        player->seek(2.9);
    co_await WindowSettle::windows(run, QStringLiteral("captions: the seek to 2.9 s"), 1.0);
    picture(run, QStringLiteral("24-captions-original.png"));

    requireModel(model);
    {
        // Cues for the whole selection at the given size; the log shows the count and the first
        // five.
        const QList<CaptionCue> cues = captions->cues(model->inPoint(), model->outPoint(), QSizeF(size));
        QStringList shown;
        for (const CaptionCue& cue : cues.mid(0, 5))
            shown.append(QStringLiteral("[%1-%2] %3")
                             .arg(DemoText::seconds(cue.start), DemoText::seconds(cue.end), cue.text()));
        debugLog(QStringLiteral("[demo] captions: %1 cues at %2x%3: %4")
                     .arg(cues.size())
                     .arg(size.width())
                     .arg(size.height())
                     .arg(shown.join(QStringLiteral(" | "))));
    }

    requireModel(model);
    // Worked out once, so every look and the headline movie cover the same seconds.
    const Stretch stretch = wordsStretch(*captions->transcript(), model->inPoint(), model->outPoint());
    debugLog(QStringLiteral("[demo] captions: looks exported over %1-%2 s")
                 .arg(DemoText::seconds(stretch.in), DemoText::seconds(stretch.out)));
    // The blurred framing is set before the looks, so every look's picture and movie share it.
    model->setReframe(DemoFraming::blurred());
    co_await WindowSettle::windows(run, QStringLiteral("captions: the blurred framing"), 2.0);

    // For each look: set it, let the window settle, take the 25-captions picture, then export the
    // 26-captions movie named by the look's raw value.
    for (const CaptionStyle::Look look : CaptionStyle::allCases<CaptionStyle::Look>()) {
        requireModel(model);
        captions->setStyle(style(look));
        const QString name = CaptionStyle::rawValue(look);
        co_await WindowSettle::windows(run, QStringLiteral("captions: the %1 look").arg(name), 0.6);
        picture(run, QStringLiteral("25-captions-%1.png").arg(name));
        requireModel(model);
        // Reframe and caption render are read after the settle, so the movie matches the picture
        // just taken.
        const Reframe reframe = model->reframe();
        const std::optional<CaptionRender> burnt = captions->render();
        const DemoExport::Start start = [clip, stretch, reframe, burnt](ExportEngine& engine) {
            return engine.start(ClipExportRequest{.source = clip.exportSource(),
                                                  .inPoint = stretch.in,
                                                  .outPoint = stretch.out,
                                                  .reframe = reframe,
                                                  .captions = burnt});
        };
        const DemoTask landing = DemoExport::land(run, start, QStringLiteral("26-captions-%1.mp4").arg(name));
        co_await landing;
    }

    requireModel(model);
    model->setHeadline(Headline(demoHeadline));
    // Bold captions at 0.6, so the headline and captions appear together in the picture and the
    // 26b movie.
    captions->setStyle(style(CaptionStyle::Look::bold, CaptionStyle::Placement::lower, 0.6));
    co_await WindowSettle::windows(run, QStringLiteral("captions: the headline"), 0.8);
    picture(run, QStringLiteral("25b-headline.png"));
    {
        requireModel(model);
        const Reframe reframe = model->reframe();
        const std::optional<CaptionRender> burnt = captions->render();
        const Headline headline = model->headline();
        const DemoExport::Start start = [clip, stretch, reframe, burnt, headline](ExportEngine& engine) {
            return engine.start(ClipExportRequest{.source = clip.exportSource(),
                                                  .inPoint = stretch.in,
                                                  .outPoint = stretch.out,
                                                  .reframe = reframe,
                                                  .captions = burnt,
                                                  .headline = headline});
        };
        const DemoTask landing = DemoExport::land(run, start, QStringLiteral("26b-headline.mp4"));
        co_await landing;
    }
    {
        // A three-second cut from 1 to 4 s with only a headline: no captions and no reframe are
        // passed.
        const DemoExport::Start start = [clip](ExportEngine& engine) {
            return engine.start(ClipExportRequest{.source = clip.exportSource(),
                                                  .inPoint = 1.0,
                                                  .outPoint = 4.0,
                                                  .precise = false,
                                                  .headline = Headline(QStringLiteral("Headline only"))});
        };
        const DemoTask landing = DemoExport::land(run, start, QStringLiteral("26c-headline-only.mp4"));
        co_await landing;
    }

    requireModel(model);
    {
        // Lines are measured at the portrait check frame, not the clip's size.
        const HeadlineMetrics metrics(model->headline(), checkFrame.width(), checkFrame.height());
        QStringList lines;
        for (const QString& line : metrics.lines)
            lines.append(QLatin1Char('"') + line + QLatin1Char('"'));
        QStringList presets;
        // Each placement preset of the bold look, checked against the same frame, in allCases
        // order.
        for (const CaptionStyle::Placement placement : CaptionStyle::allCases<CaptionStyle::Placement>())
            presets.append(flag(CaptionPlacementCheck::isCovered(style(CaptionStyle::Look::bold, placement), checkFrame)));
        const CaptionStyle high = style(CaptionStyle::Look::bold, CaptionStyle::Placement::lower, 0.9);
        debugLog(QStringLiteral("[demo] headline: lines [%1], captions at 0.6 covered %2, at 0.9 covered %3, "
                                "presets covered [%4]")
                     .arg(lines.join(QStringLiteral(", ")),
                          flag(CaptionPlacementCheck::isCovered(captions->style(), checkFrame)),
                          flag(CaptionPlacementCheck::isCovered(high, checkFrame)), presets.join(QStringLiteral(", "))));
    }

    // The headline is cleared and the plain bold style restored, so the later cuts carry no
    // headline.
    model->setHeadline(Headline());
    captions->setStyle(style(CaptionStyle::Look::bold));

    BrandingStore* branding = coordinator->branding();
    branding->setBranding(Branding(true, QStringLiteral("@yourchannel"), std::nullopt,
                                   Branding::Position::bottomCenter, 3));
    {
        // Both renders are taken now, while the branding is switched on.
        const std::optional<BrandingRender> channel = branding->render();
        const std::optional<CaptionRender> burnt = captions->render();
        const DemoExport::Start start = [clip, channel, burnt](ExportEngine& engine) {
            return engine.start(ClipExportRequest{.source = clip.exportSource(),
                                                  .inPoint = 4.7,
                                                  .outPoint = 9.0,
                                                  .precise = false,
                                                  .branding = channel,
                                                  .captions = burnt});
        };
        // The channel name was for this one cut: switched off again (its
        // text and place kept) before the movie is moved.
        const QPointer<BrandingStore> store = branding;
        // Reads the branding as it stands, so its text and place are kept; a store that is gone is
        // left alone.
        const std::function<void()> switchOff = [store] {
            if (!store)
                return;
            Branding off = store->branding();
            off.isEnabled = false;
            store->setBranding(off);
        };
        const DemoTask landing = DemoExport::land(run, start, QStringLiteral("27-captions-trimmed.mp4"), switchOff);
        co_await landing;
    }

    requireModel(model);
    {
        // The clip's media folder, from which the stored transcript is read back below.
        const QString mediaFolder = coordinator->library()->store().mediaDirectory(clip.id);
        const QList<CaptionController::Line> lines = captions->lines(0, clip.duration);
        if (!lines.isEmpty()) {
            const CaptionController::Line first = lines.first();
            // Replaced only when there is a transcript and the text differs.
            if (captions->transcript() && first.text != correctedLine)
                captions->replaceLine(first, correctedLine);
            std::optional<Transcript> stored;
            try {
                // Reading the stored transcript back shows in the log what the folder holds after
                // the correction.
                stored = TranscriptStore().load(mediaFolder);
            } catch (const std::exception&) {
                stored.reset(); // unreadable counts as missing
            }
            // Lines are read again after the replacement; the log shows the first one, or ? when
            // none remain.
            const QList<CaptionController::Line> now = captions->lines(0, clip.duration);
            QString onDisk = QStringLiteral("missing");
            if (stored) {
                QStringList texts;
                for (const TranscriptWord& word : stored->words.mid(0, 4))
                    texts.append(word.text);
                onDisk = texts.join(QLatin1Char(' '));
            }
            debugLog(QStringLiteral("[demo] captions: corrected \u201c%1\u201d to \u201c%2\u201d, on disk %3")
                         .arg(first.text, now.isEmpty() ? QStringLiteral("?") : now.first().text, onDisk));
        }
    }

    if (PlayerController* player = model->player())
        player->seek(0.8);
    co_await WindowSettle::windows(run, QStringLiteral("captions: the corrected line"), 0.8);
    picture(run, QStringLiteral("28-captions-corrected.png"));

    requireModel(model);
    {
        // The form and editor get callbacks that do nothing; their windows are destroyed when this
        // block ends, after the two pictures.
        auto* form = new CaptionForm(captions, model->inPoint(), model->outPoint(), std::nullopt, [] {}, [] {});
        form->setFixedWidth(CaptionForm::panelWidth);
        std::unique_ptr<QWidget> formWindow = PictureWindow::show(form, QStringLiteral("Captions"));
        auto* editor = new CaptionEditor(captions, model->inPoint(), model->outPoint(), [](double) {}, [] {});
        std::unique_ptr<QWidget> wordWindow = PictureWindow::show(editor, QStringLiteral("Fix Words"));
        co_await WindowSettle::windows(run, QStringLiteral("captions: the settings and word windows"), 1.0);
        run.shot(formWindow.get(), QStringLiteral("29-captions-settings.png"));
        run.shot(wordWindow.get(), QStringLiteral("30-captions-fix-words.png"));
    }
    closeQuickCut(run);
    co_await WindowSettle::windows(run, QStringLiteral("captions: Quick Cut closed"), 0.5);

    // The captions belong to the clip, not the window: a new window has them.
    coordinator->showQuickCut(clip, 0.0, clip.duration);
    co_await WindowSettle::windows(run, QStringLiteral("captions: Quick Cut reopened"), 1.0);
    {
        // When no window reopened, the log shows 0 words and false.
        QuickCutModel* reopened = QuickCutSteps::modelIfOpen(run);
        const std::optional<Transcript>& transcript =
            reopened ? reopened->captions()->transcript() : std::optional<Transcript>();
        debugLog(QStringLiteral("[demo] captions: reopened with %1 words, on %2")
                     .arg(transcript ? transcript->words.size() : 0)
                     .arg(flag(reopened && reopened->captions()->isOn())));
    }
    closeQuickCut(run);
    co_await WindowSettle::windows(run, QStringLiteral("captions: Quick Cut closed again"), 0.5);

    // Without a long clip the step ends here.
    if (!longClip)
        co_return;
    // The long clip opens with an 11-second selection from 299 to 310 s.
    coordinator->showQuickCut(*longClip, 299.0, 310.0);
    co_await WindowSettle::windows(run, QStringLiteral("captions: the long clip in Quick Cut"), 1.5);
    model = QuickCutSteps::modelIfOpen(run);
    if (!model)
        co_return;
    captions = model->captions();
    {
        // Listening is always asked for here, with no check for an existing transcript.
        const QFuture<void> listening = model->addCaptions(true);
        const DemoTask waiting = waitForListening(run, listening, captions);
        co_await waiting;
    }
    requireModel(model);
    {
        const std::optional<Transcript> transcript = captions->transcript();
        // Also logs whether 399-410 is already covered, before the listening is asked to move
        // there.
        debugLog(QStringLiteral("[demo] long clip: covered %1, %2 words, %3; covers 399-410: %4")
                     .arg(coverage(transcript))
                     .arg(transcript ? transcript->words.size() : 0)
                     .arg(firstWord(transcript), flag(captions->covers(399, 410))));
    }
    {
        // Polled until finished or listenLimit passes; its bool is never read, only the transcript
        // that follows.
        const QFuture<bool> moved = captions->listenNow(399, 410);
        const QDeadlineTimer limit(static_cast<qint64>(listenLimit * 1000));
        while (!moved.isFinished() && !limit.hasExpired())
            co_await run.pause(WindowSettle::lookSeconds);
    }
    requireModel(model);
    {
        const std::optional<Transcript> transcript = captions->transcript();
        debugLog(QStringLiteral("[demo] long clip after moving: covered %1, %2")
                     .arg(coverage(transcript), firstWord(transcript)));
    }
    closeQuickCut(run);
    co_await WindowSettle::windows(run, QStringLiteral("captions: the long clip's Quick Cut closed"), 0.5);
}

} // namespace DemoDriver
