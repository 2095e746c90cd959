/*
 * Runs the censoring scenario on a clip. It opens Quick Cut with the split framing, listens, and
 * pictures the captions panel before and after a censoring style is switched on. It then logs the
 * silenced stretches and how the player goes quiet, and pictures the window at the first silenced
 * moment. After that it exports the clip once for each censored-text mode and once as a two-piece
 * sequence. The model is held by QPointer and rechecked after pauses, throwing once the window has
 * closed; the step ends by restoring the default caption style and picturing the settings window.
 */
#include "demo/CensorScenario.h"

#include "captions/CaptionController.h"
#include "demo/DemoError.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/ExportLanding.h"
#include "demo/PictureWindow.h"
#include "demo/QuickCutSteps.h"
#include "export/ExportEngine.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "shell/AppCoordinator.h"
#include "shell/Automation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

namespace DemoDriver {

namespace {

CaptionStyle censoringStyle()
{
    // The style used for the "on" panel and the sequence export: block look at the bottom, yellow
    // highlight, medium, revealed as spoken, with starred words.
    return CaptionStyle(CaptionStyle::Look::block, CaptionStyle::Placement::bottom, CaptionStyle::Highlight::yellow,
                        CaptionStyle::Size::medium, CaptionStyle::Reveal::asSpoken, 0, std::nullopt,
                        CaptionStyle::Animation::none, true,
                        CaptionStyle::CensoredText::starred);
}

// The captions panel as the window shows it, in a window of its own.
QWidget* captionsPanel(DemoRun& run, QuickCutModel* model, const MediaClip& clip)
{
    // The panel is sized by the layout plan's output when there is one, else by the clip's natural
    // size, else it gets none.
    std::optional<QSizeF> outputSize;
    if (const std::optional<LayoutPlan> plan = model->plan())
        outputSize = QSizeF(plan->outputWidth, plan->outputHeight);
    else if (const std::optional<MediaClip> shown = model->clip())
        outputSize = shown->naturalSize;
    return QuickCutSteps::keepUntilGone(PictureWindow::captionsPanel(model->captions(), 0, clip.duration, outputSize),
                                        run.coordinator());
}

QString stretches(const QList<CensorSpan>& spans)
{
    QStringList texts;
    for (const CensorSpan& span : spans)
        texts.append(QString::asprintf("%.2f-%.2f", span.start, span.end));
    return texts.join(QStringLiteral(", "));
}

// The player mutes through one filter on its whole sound, so it goes quiet
// over the item's one sound track whenever a stretch is silenced.
int quietTracks(QuickCutModel* model)
{
    PlayerController* player = model->player();
    // No player, no item or no sound filter counts as no track going quiet.
    if (!player || !player->player()->hasItem() || player->player()->audioFilter().isEmpty())
        return 0;
    return 1;
}

DemoTask exportIn(DemoRun& run, MediaClip clip, QPointer<QuickCutModel> model, CaptionStyle::CensoredText mode)
{
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    CaptionController* captions = model->captions();
    CaptionStyle style = captions->style();
    // The mode is set on the controller's own style and stays after the export; the next mode
    // overwrites it.
    style.censoredText = mode;
    captions->setStyle(style);
    ExportEngine* engine = run.coordinator()->exporter();
    // The whole clip up to its duration, with the current framing and captions rendered in the new
    // mode.
    const ExportEngine::Job job = engine->start(ClipExportRequest{.source = clip.exportSource(),
                                                                  .outPoint = clip.duration,
                                                                  .reframe = model->reframe(),
                                                                  .captions = captions->render()});
    const QString exported = co_await job->result();
    const QString name = QStringLiteral("censored-") + CaptionStyle::rawValue(mode) + QStringLiteral(".mp4");
    // Lands the exported movie in the run's folder as censored-<mode>.mp4.
    const QString landed = ExportLanding::land(exported, run.folder(), name);
    debugLog(QStringLiteral("[demo] censor: saved ") + QFileInfo(landed).fileName());
}

DemoTask exportSequence(DemoRun& run, MediaClip clip, QPointer<QuickCutModel> model)
{
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    const std::optional<Transcript>& transcript = model->captions()->transcript();
    // One piece covering the clip's second half with all transcript words (or none); it is used
    // twice, so the sequence plays that half twice.
    const SequenceExportPiece piece{clip.id, clip.exportSource(), clip.duration * 0.5, clip.duration, model->reframe(),
                                    transcript ? transcript->words : QList<TranscriptWord>{}};
    const QString destination = QDir(run.folder()).filePath(QStringLiteral("censored-sequence.mp4"));
    // The sequence is written straight to its destination, so an earlier file there is removed
    // first.
    QFile::remove(destination);
    ExportEngine* engine = run.coordinator()->exporter();
    const ExportEngine::Job job = engine->start(SequenceExportRequest{.pieces = QList<SequenceExportPiece>(2, piece),
                                                                      .destination = destination,
                                                                      .canvas = CanvasShape::portrait,
                                                                      .captions = censoringStyle()});
    co_await job->result();
    debugLog(QString::asprintf("[demo] censor: saved censored-sequence.mp4, each half %.2f s long",
                               clip.duration * 0.5));
}

} // namespace

DemoTask censor(DemoRun& run, MediaClip clip)
{
    co_await QuickCutSteps::open(run, clip);
    const QPointer<QuickCutModel> model = QuickCutSteps::model(run);
    const QPointer<CaptionController> captions = model->captions();

    // The split framing is set before listening, so the pictures and exports below use it.
    model->setReframe(DemoFraming::split());
    co_await QuickCutSteps::listen(run, model);
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));

    // Pictured before the censoring style is set, so swear words show uncensored and the silenced
    // count is that of the style in place.
    QWidget* off = captionsPanel(run, model, clip);
    co_await run.pause(1);
    run.shot(off, QStringLiteral("90-censor-off.png"));
    debugLog(QStringLiteral("[demo] censor: %1 swear words heard, silenced while off: %2")
                 .arg(captions->swearWords(0, clip.duration))
                 .arg(captions->silencedSpans().size()));

    // After this the controller silences the swear words; the pause lets the change reach the
    // controller before the second panel is built.
    captions->setStyle(censoringStyle());
    co_await run.pause(1);
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    QWidget* on = captionsPanel(run, model, clip);
    co_await run.pause(1);
    run.shot(on, QStringLiteral("91-censor-on.png"));

    const QList<CensorSpan> silenced = captions->silencedSpans();
    debugLog(QStringLiteral("[demo] censor: silenced ") + stretches(silenced));
    co_await run.pause(1);
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed"));
    debugLog(QStringLiteral("[demo] censor: player goes quiet over %1 sound track(s)").arg(quietTracks(model)));

    // Only when something is silenced. The moment lies 0.2 s into the first stretch: a stretch at
    // 3.40-3.90 gives 3.60.
    if (!silenced.isEmpty()) {
        const double moment = silenced.first().start + 0.2;
        if (PlayerController* player = model->player()) {
            player->seek(moment);
            // The picture shows the silenced moment as it plays.
            Automation::showAt(player, moment, true);
        }
        co_await run.pause(1.5);
        run.shot(run.coordinator()->quickCutWindow(), QStringLiteral("92-censor-quick-cut.png"));
        // Undoes the showing after the picture, if the model and player still exist.
        if (model && model->player())
            Automation::showAt(model->player(), moment, false);
    }

    // One export per mode, one after another; each leaves its mode on the controller's style.
    for (const CaptionStyle::CensoredText mode : CaptionStyle::allCases<CaptionStyle::CensoredText>())
        co_await exportIn(run, clip, model, mode);
    co_await exportSequence(run, clip, model);

    // Restores the default style when the controller still exists, since the exports left the last
    // mode set.
    if (captions)
        captions->setStyle(CaptionStyle());
    run.coordinator()->showSettings();
    co_await run.pause(1.5);
    run.shot(run.coordinator()->settingsWindow(), QStringLiteral("93-settings.png"));
}

} // namespace DemoDriver
