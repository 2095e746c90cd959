/*
 * Drives the Quick Cut window through a scripted advertisement of one clip. It opens the clip and
 * waits for the library's pending enrichments to settle. Then, for each frame of the schedule, it
 * takes one still against a black matte and one against a white matte, easing the out point during
 * the slide and switching to a split framing at the split frame. After that it adds captions,
 * exports a plain movie and, unless captions are turned off, applies word fixes and exports one
 * movie per caption look. Settings come from environment variables read at the step that uses
 * them. Every model access after an await goes through alive(), because the window may close while
 * the coroutine waits.
 */
#include "demo/AdvertScenario.h"

#include "captions/CaptionController.h"
#include "demo/AdvertSettings.h"
#include "demo/CaptionWait.h"
#include "demo/DemoFraming.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/ExportLanding.h"
#include "demo/WordCorrections.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "kit/ViewerDecorations.h"
#include "shell/AppCoordinator.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace DemoDriver {

namespace {

using AdvertSettings::FrameSchedule;

// Read when each step comes to it, so a harness may change them between runs
// of the steps; a missing variable is told apart from an empty one.
std::optional<QString> variable(const char* name)
{
    // A variable that is set to an empty string gives an empty QString, while an unset one gives
    // nullopt.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

// A number as the log lines write crops: the shortest text that reads back
// the same, whole numbers with ".0".
QString shortest(double value)
{
    // Gives the shortest text that reads back as the same double. For 2 that is "2", which then
    // becomes "2.0". Text such as "1e+20", "nan" or "inf" is left as it is, because it contains
    // 'e' or 'n'.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

QString cropText(const CropFocus& crop)
{
    return QStringLiteral("CropFocus(centerX: %1, centerY: %2, zoom: %3)")
        .arg(shortest(crop.centerX), shortest(crop.centerY), shortest(crop.zoom));
}

void log(const QString& text)
{
    debugLog(QStringLiteral("[demo] advert: ") + text);
}

// The model of the Quick Cut window, or the error that the window has gone.
QuickCutModel& alive(const QPointer<QuickCutModel>& model)
{
    // QPointer turns null once the model is destroyed. The throw leaves whichever coroutine is
    // running.
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed during the advertisement"));
    return *model;
}

// Sets the split framing and waits up to 40 checks of a quarter second (10 s) while a face is
// being found, then 1.5 s more before logging what was found. After that it applies any face box,
// game box and face-cam overrides.
DemoTask switchToSplit(DemoRun& run, QPointer<QuickCutModel> model)
{
    alive(model).setReframe(DemoFraming::split());
    co_await run.pause(1);
    for (int check = 0; check < 40 && alive(model).isFindingFace(); ++check)
        co_await run.pause(0.25);
    co_await run.pause(1.5);
    const Reframe found = alive(model).reframe();
    log(QStringLiteral("found face %1, game %2, share %3")
            .arg(cropText(found.face), cropText(found.game))
            .arg(found.faceFraction, 0, 'f', 2));

    // The override is skipped unless the variable holds exactly three valid numbers.
    if (const std::optional<CropFocus> face = AdvertSettings::crop(variable("TRIMORA_AD_FACE"))) {
        Reframe next = alive(model).reframe();
        next.face = *face;
        alive(model).setReframe(next);
        co_await run.pause(1);
        log(QStringLiteral("face box moved to ") + cropText(alive(model).reframe().face));
    }
    if (const std::optional<CropFocus> game = AdvertSettings::crop(variable("TRIMORA_AD_GAME"))) {
        Reframe next = alive(model).reframe();
        next.game = *game;
        alive(model).setReframe(next);
    }
    // The reframe is read back from the model before the second change, so the fraction is set on
    // top of whatever the model holds after the side change.
    if (const std::optional<AdvertSettings::FaceCam> cam = AdvertSettings::faceCam(variable("TRIMORA_AD_SPLIT"))) {
        // Two changes, as two moves of the controls would make them.
        Reframe next = alive(model).reframe();
        next.faceOnTop = cam->onTop();
        alive(model).setReframe(next);
        next = alive(model).reframe();
        next.faceFraction = cam->fraction;
        alive(model).setReframe(next);
        co_await run.pause(1);
        // Logs the clamped fraction, that is, what the model makes of the requested one.
        log(QStringLiteral("face cam %1 at %2")
                .arg(cam->side, QString::number(alive(model).reframe().clampedFaceFraction(), 'f', 2)));
    }
}

} // namespace

DemoTask advert(DemoRun& run, MediaClip clip, double end)
{
    // An end that is out of range throws before anything is opened.
    AdvertSettings::checkEnd(end, clip.duration);
    const FrameSchedule schedule = AdvertSettings::frames(variable("TRIMORA_AD_FRAMES"));
    AppCoordinator* coordinator = run.coordinator();
    if (!coordinator)
        throw DemoError(QStringLiteral("the application has gone"));

    ViewerDecorations* decorations = coordinator->automation().decorations();
    decorations->setHidesGuides(true);
    // Opens the whole clip (in point 0, out point at the clip's duration), then gives the window
    // 1.5 s to appear before looking it up.
    coordinator->showQuickCut(clip, 0, clip.duration);
    co_await run.pause(1.5);
    QPointer<QuickCutWindowController> controller = coordinator->automation().quickCut();
    QPointer<QuickCutModel> model = controller ? controller->model() : nullptr;
    QPointer<PlayerController> player = controller ? controller->player() : nullptr;
    QPointer<QWidget> window = controller ? controller->window() : nullptr;
    // Each of the model, player and window must exist; otherwise the run stops here.
    if (!model || !player || !window)
        throw DemoError(QStringLiteral("Quick Cut did not open"));

    // Starts from a default Reframe rather than whatever framing the model held.
    model->setReframe(Reframe());
    co_await run.pause(0.5);
    // The trim strip fills in as the clip's filmstrip and waveform arrive: a
    // black and a white still taken across that moment would differ outside
    // the picture.
    if (ClipLibrary* library = coordinator->library()) {
        // Waits at most 240 checks of a quarter second, which is 60 s.
        for (int check = 0; check < 240 && library->pendingEnrichments() > 0; ++check)
            co_await run.pause(0.25);
    }

    struct Matte {
        QString name;
        QColor colour;
    };
    // Each frame is shot once per matte into its own folder, for example b/0007.png and w/0007.png
    // for frame 7.
    const QList<Matte> mattes{{QStringLiteral("b"), Qt::black}, {QStringLiteral("w"), Qt::white}};
    for (const Matte& matte : mattes) {
        if (!QDir(run.folder()).mkpath(matte.name))
            throw DemoError(QStringLiteral("could not make the folder %1 in the demo folder").arg(matte.name));
    }

    // The range is inclusive, so first 0 and last 99 give 100 frames.
    for (int frame = schedule.first; frame <= schedule.last; ++frame) {
        // Only frames inside the slide get a value. There the out point eases from the clip's
        // duration down to end.
        if (const std::optional<double> out = AdvertSettings::slidOutPoint(schedule, frame, clip.duration, end))
            alive(model).setOutPoint(*out);
        // The split switch is awaited before the pictures of the split frame are taken.
        if (frame == schedule.split)
            co_await switchToSplit(run, model);
        for (const Matte& matte : mattes) {
            decorations->setMatte(matte.colour);
            // The player is checked again before every shot, since the window may have closed
            // during the last pause.
            if (!player)
                throw DemoError(QStringLiteral("the Quick Cut window closed during the advertisement"));
            // The frame number is turned into seconds, so at 30 frames a second frame 45 shows 1.5
            // s.
            Automation::showAt(player, frame / AdvertSettings::framesPerSecond, true);
            co_await run.pause(0.035);
            run.shot(window, QStringLiteral("%1/%2.png").arg(matte.name).arg(frame, 4, 10, QLatin1Char('0')));
        }
    }
    // Clears the matte so the viewer returns to its normal background.
    decorations->setMatte(std::nullopt);
    log(QStringLiteral("%1 frames pictured").arg(schedule.count()));

    alive(model).addCaptions(false);
    co_await run.pause(1);
    co_await CaptionWait::wait(run, alive(model).captions(), 240);

    ExportEngine* engine = coordinator->exporter();
    // The first export has no captions and ends at end, with the current framing.
    const ExportEngine::Job plainJob =
        engine->start(ClipExportRequest{.source = clip.exportSource(), .outPoint = end, .reframe = alive(model).reframe()});
    const QString plain = co_await plainJob->result();
    // An audio clip lands as MP3, whatever the name asked for.
    const QString landedPlain = ExportLanding::land(plain, run.folder(), QStringLiteral("result-plain.mp4"));
    log(QStringLiteral("saved ") + QFileInfo(landedPlain).fileName());

    // With this set to "off" the run ends after the plain export, and the window stays open.
    if (variable("TRIMORA_AD_CAPTIONS") == QStringLiteral("off"))
        co_return;

    CaptionController* captions = alive(model).captions();
    // Each from=to pair is turned into line replacements within the transcript's words up to end.
    // The loop stops once no transcript is left.
    for (const auto& [from, to] : AdvertSettings::fixes(variable("TRIMORA_AD_FIX"))) {
        if (!alive(model).captions()->transcript())
            break;
        for (const WordCorrections::Replacement& change :
             WordCorrections::replacements(captions->transcript()->words, end, from, to)) {
            captions->replaceLine(CaptionController::Line{change.range, change.text, 0, {}}, change.replacement);
        }
    }
    QStringList texts;
    for (const CaptionController::Line& line : alive(model).captions()->lines(0, end))
        texts << line.text;
    log(QStringLiteral("words ") + texts.join(QStringLiteral(" / ")));

    // The looks need words; without a transcript the run fails, naming the caption activity.
    if (!alive(model).captions()->transcript()) {
        const QString activity = CaptionWait::describe(captions->activity());
        log(QStringLiteral("no captions, ") + activity);
        // Without words there is nothing for the looks to show.
        throw DemoError(QStringLiteral("no captions for the looks: ") + activity);
    }

    // Each look is exported with its own style into a file named result-<look>.mp4.
    for (const CaptionStyle::Look look : AdvertSettings::looks(variable("TRIMORA_AD_LOOKS"))) {
        alive(model).captions()->setStyle(AdvertSettings::lookStyle(look, variable("TRIMORA_AD_CENSOR")));
        const QString name = QStringLiteral("result-") + CaptionStyle::rawValue(look) + QStringLiteral(".mp4");
        const ExportEngine::Job job = engine->start(ClipExportRequest{.source = clip.exportSource(),
                                                                      .outPoint = end,
                                                                      .reframe = alive(model).reframe(),
                                                                      .captions = alive(model).captions()->render()});
        const QString movie = co_await job->result();
        const QString landed = ExportLanding::land(movie, run.folder(), name);
        log(QStringLiteral("saved ") + QFileInfo(landed).fileName());
    }
    // Restores the default caption style, then closes the window if it is still open.
    alive(model).captions()->setStyle(CaptionStyle());
    if (controller && controller->window())
        controller->window()->close();
}

} // namespace DemoDriver
