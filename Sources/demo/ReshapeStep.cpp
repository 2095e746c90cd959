/*
 * Drives the reshaping demo step in one Quick Cut window opened on 2–8 s of the clip. It sets the
 * corner split framing, waits out the face search and pictures the window. It then logs the layout
 * plan and measures how the result pane follows the window's player through a seek, a play and a
 * pause. Next it exports the selection in four framings and pictures the window with the saved
 * movie. Last, it draws one source frame through three framings into PNG files. Any await can let
 * the window close, so the QPointer model is rechecked after them.
 */
#include "demo/ReshapeStep.h"

#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoExport.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/QuickCutSteps.h"
#include "demo/DemoText.h"
#include "demo/SourceFrame.h"
#include "demo/WindowSettle.h"
#include "export/ExportEngine.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "core/reframe/LayoutPlan.h"
#include "reframe/ReframePreview.h"
#include "reframe/ReframeRenderer.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace DemoDriver {

namespace {

// The selection that is exported and shown, in seconds; the still is taken at 5 s, inside it.
constexpr double selectionIn = 2.0;
constexpr double selectionOut = 8.0;
constexpr double stillTime = 5.0;
// The face search of a long selection on a slow machine.
constexpr double faceSearchLimit = 120;

struct Variant {
    QString name;
    Reframe framing;
};

// Builds a framing from the four given parts, with the remaining fields at their defaults and the
// face placed on top.
Reframe framing(CanvasShape canvas, Reframe::Style style, CropFocus fill, CropFocus face)
{
    Reframe reframe;
    reframe.canvas = canvas;
    reframe.style = style;
    reframe.fill = fill;
    reframe.face = face;
    reframe.game = Reframe::defaultGame;
    reframe.faceFraction = Reframe::defaultFaceFraction;
    reframe.faceOnTop = true;
    return reframe;
}

QList<Variant> variants(const Reframe& corner)
{
    // The split variant is the corner framing of the output size, and the other three are built
    // here. Only the first three are later drawn as stills.
    return {
        {QStringLiteral("split"), corner},
        {QStringLiteral("fill"), framing(CanvasShape::portrait, Reframe::Style::fill, Reframe::defaultFill,
                                         Reframe::defaultFace)},
        {QStringLiteral("blur"), framing(CanvasShape::portrait, Reframe::Style::blur, Reframe::defaultFill,
                                         Reframe::defaultFace)},
        {QStringLiteral("square"), framing(CanvasShape::square, Reframe::Style::fill, CropFocus{0.3, 0.5, 1.4},
                                           Reframe::defaultFace)},
    };
}

using QuickCutSteps::picture;

// What the result pane has drawn: the pane paints the window's own player's
// frames, so its "time" is the player's time at the picture it drew last,
// and it is moving while pictures keep coming.
struct PaneWatch {
    QPointer<PlayerController> leader;
    double time = 0;
    QElapsedTimer sinceLastPicture;
    QString error;
    // The connection context: destroying the watch drops both connections, so their lambdas never
    // reach a deleted watch.
    QObject context;

    double rate(double leaderRate) const
    {
        // A picture within the last 250 ms counts as the pane moving at the leader's rate, and
        // otherwise the rate reads 0. It also reads 0 before any picture, while the timer is still
        // invalid.
        return sinceLastPicture.isValid() && sinceLastPicture.elapsed() < 250 ? leaderRate : 0.0;
    }
};

double leaderRate(const PlayerController& player)
{
    // 1 while the player plays, else 0; the pane's rate is set against this value.
    return player.player()->isPlaying() ? 1.0 : 0.0;
}

void writeStill(const QImage& picture, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Encoded into memory first, so a null picture or a failed encode throws before any file is
    // touched.
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG") || png.isEmpty())
        throw DemoError(QStringLiteral("could not draw %1").arg(QFileInfo(path).fileName()));
    try {
        // AtomicFile's WriteError is turned into a DemoError that names the file.
        AtomicFile::write(path, png);
    } catch (const AtomicFile::WriteError& error) {
        throw DemoError(
            QStringLiteral("could not write %1: %2").arg(QFileInfo(path).fileName(), error.errorDescription()));
    }
    debugLog(QStringLiteral("[demo] wrote %1 %2x%3").arg(QFileInfo(path).fileName()).arg(picture.width()).arg(picture.height()));
}

} // namespace

DemoTask reshape(DemoRun& run, MediaClip clip, QSize size)
{
    const double width = size.width();
    const double height = size.height();
    const Reframe corner = DemoFraming::cornerSplit(width, height);
    const QList<Variant> table = variants(corner);

    // No application fails the step, whereas no Quick Cut window after opening ends it quietly.
    if (!run.coordinator())
        throw DemoError(QStringLiteral("no application for the reshaping step"));
    run.coordinator()->showQuickCut(clip, selectionIn, selectionOut);
    co_await WindowSettle::windows(run, QStringLiteral("reshape: Quick Cut"), 1.5);
    QPointer<QuickCutModel> model = QuickCutSteps::modelIfOpen(run);
    if (!model)
        co_return;

    // The first split framing of a clip starts a quiet face search, which
    // may move the face box off the corner. The picture waits for the search
    // to end and puts the corner box back if it moved (a clip is searched
    // once, so it stays put from then on).
    model->setReframe(corner);
    // The 120 s limit, given in milliseconds.
    const QDeadlineTimer searchLimit(static_cast<qint64>(faceSearchLimit * 1000));
    // Polled every lookSeconds. The loop also stops when the window closes, which is caught just
    // below.
    while (model && model->isFindingFace()) {
        if (searchLimit.hasExpired())
            throw DemoError(QStringLiteral("the face search did not end within %1 s").arg(faceSearchLimit));
        co_await run.pause(WindowSettle::lookSeconds);
    }
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed during the reshaping step"));
    // Compared after the search, since the search may have replaced the framing.
    if (model->reframe() != corner) {
        debugLog(QStringLiteral("[demo] reshape: the face search moved the face box; it goes back on the corner box"));
        model->setReframe(corner);
    }
    co_await WindowSettle::windows(run, QStringLiteral("reshape: the split framing"), 2.5);
    picture(run, QStringLiteral("21-quickcut-split.png"));

    // The settle and the picture were awaited, so the model is checked again.
    if (!model)
        throw DemoError(QStringLiteral("the Quick Cut window closed during the reshaping step"));
    {
        // A missing plan is logged through DemoText::optional rather than failing the step.
        const std::optional<LayoutPlan> plan = model->plan();
        const QSize output = model->preview()->outputSize();
        debugLog(QStringLiteral("[demo] reshape: plan %1x%2, preview ready %3, preview size (%4, %5)")
                     .arg(DemoText::optional(plan ? std::optional(plan->outputWidth) : std::nullopt),
                          DemoText::optional(plan ? std::optional(plan->outputHeight) : std::nullopt),
                          model->preview()->isReady() ? QStringLiteral("true") : QStringLiteral("false"),
                          DemoText::shortest(output.width()), DemoText::shortest(output.height())));
    }

    // How the result pane follows the window's player after a seek and
    // while it plays.
    if (QPointer<PlayerController> leader = model->player()) {
        // Held on the heap so the connected lambdas can keep its address; the watch and its
        // connections end with this block.
        auto pane = std::make_unique<PaneWatch>();
        pane->leader = leader;
        ReframePreview* preview = model->preview();
        QObject::connect(preview, &ReframePreview::pictureChanged, &pane->context, [watch = pane.get()] {
            if (!watch->leader)
                return;
            // The pane's time is the player's position at the moment the pane last drew.
            watch->time = watch->leader->player()->position();
            watch->sinceLastPicture.start();
        });
        QObject::connect(leader->player(), &MediaPlayer::itemFailed, &pane->context,
                         [watch = pane.get()](const QString& message) { watch->error = message; });

        leader->seek(5.0);
        co_await WindowSettle::windows(run, QStringLiteral("reshape: the seek to 5 s"), 1.0);
        // Each reading stays 0 when the player is gone at its point.
        double l1 = 0, f1 = 0, l2 = 0, f2 = 0, l3 = 0, f3 = 0, lr = 0, fr = 0, fr3 = 0;
        if (leader) {
            l1 = leader->player()->position();
            f1 = pane->time;
            // restartAt and stopAt are set before the seek to 3 s and the start of play.
            leader->restartAt = 3.0;
            leader->stopAt = 7.0;
            leader->seek(3.0);
            leader->player()->play();
        }
        co_await run.pause(2.0);
        if (leader) {
            l2 = leader->player()->position();
            f2 = pane->time;
            // Read after 2 s of play, just before the player is paused.
            lr = leaderRate(*leader);
            fr = pane->rate(lr);
            leader->player()->pause();
        }
        co_await run.pause(0.6);
        if (leader) {
            l3 = leader->player()->position();
            f3 = pane->time;
            // fr3 is nonzero only if the leader is playing again and a picture arrived within 250
            // ms; paused, it reads 0.
            fr3 = pane->rate(leaderRate(*leader));
        }
        const bool ready = model && model->preview()->isReady();
        // Two arg calls are used: the first fills %1 to %9 with nine strings, and the second fills
        // the remaining %10 and %11.
        debugLog(QStringLiteral("[demo] result pane sync: after seek %1/%2, playing %3/%4 rates %5/%6, "
                                "paused %7/%8 rate %9, item %10 error %11")
                     .arg(DemoText::seconds(l1), DemoText::seconds(f1), DemoText::seconds(l2),
                          DemoText::seconds(f2), DemoText::shortest(lr), DemoText::shortest(fr),
                          DemoText::seconds(l3), DemoText::seconds(f3), DemoText::shortest(fr3))
                     .arg(ready ? QStringLiteral("ready") : QStringLiteral("NOT ready"),
                          pane->error.isEmpty() ? QStringLiteral("none") : pane->error));
    }

    QStringList exported;
    for (const Variant& variant : table) {
        // Each export gets its own start function, which captures the clip and that variant's
        // framing by value and covers the 2–8 s selection.
        const DemoExport::Start start = [clip, reframe = variant.framing](ExportEngine& engine) {
            return engine.start(ClipExportRequest{
                .source = clip.exportSource(), .inPoint = selectionIn, .outPoint = selectionOut, .reframe = reframe});
        };
        const DemoTask landing = DemoExport::land(run, start, QStringLiteral("22-reshape-%1.mp4").arg(variant.name));
        // Exports run one after another, each awaited before the next one starts.
        co_await landing;
        exported.append(variant.name);
    }
    debugLog(QStringLiteral("[demo] reshape: exported ") + exported.join(QStringLiteral(", ")));

    // Points the window at the split export as its last saved movie before the saved picture is
    // taken.
    if (model)
        model->setLastSaved(QDir(run.folder()).filePath(QStringLiteral("22-reshape-split.mp4")));
    co_await WindowSettle::windows(run, QStringLiteral("reshape: the saved movie"), 1.0);
    picture(run, QStringLiteral("21b-quickcut-saved.png"));

    // The source frame drawn through the framings by the live renderer, to
    // set beside the exported movies.
    const QFuture<std::optional<QImage>> reading =
        SourceFrame::at(clip.fileURL.toLocalFile(), stillTime, std::max(size.width(), size.height()));
    const std::optional<QImage> frame = co_await reading;
    if (!frame) {
        debugLog(QStringLiteral("[demo] reshape: no still frame at %1 s").arg(DemoText::seconds(stillTime)));
    } else {
        // Only split, fill and blur are drawn; the square variant is exported but not drawn as a
        // still.
        for (const Variant& variant : table.mid(0, 3)) {
            // The renderer works at the step's output size, with that variant's framing.
            ReframeRenderer renderer(static_cast<int>(width), static_cast<int>(height), variant.framing);
            writeStill(renderer.render(*frame),
                       QDir(run.folder()).filePath(QStringLiteral("23-preview-%1.png").arg(variant.name)));
        }
    }

    // Closing the window ends the step, and the settle after it lets the window go.
    if (QWidget* window = run.coordinator() ? run.coordinator()->quickCutWindow() : nullptr)
        window->close();
    co_await WindowSettle::windows(run, QStringLiteral("reshape: Quick Cut closed"), 0.5);
}

} // namespace DemoDriver
