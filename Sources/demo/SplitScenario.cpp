/*
 * Runs the split layout demo on one clip. It opens Quick Cut on seconds 2 to 8 and reads one
 * full-size source frame at 5 s. For each layout that has a face panel, it sets the framing on
 * Quick Cut's model, seeks, and pictures the window. It then exports the span with that framing,
 * writes a rendered preview when the frame exists, and logs the panels. It ends by logging two
 * divider drags, picturing the framing controls alone and closing Quick Cut. QPointers guard the
 * controller and model because the window can close during any co_await.
 */
#include "demo/SplitScenario.h"

#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/ExportLanding.h"
#include "demo/PictureWindow.h"
#include "demo/SourceFrame.h"
#include "demo/SplitLayouts.h"
#include "export/ExportEngine.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "core/reframe/CropMath.h"
#include "reframe/FramingControls.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ReframeRenderer.h"
#include "shell/AppCoordinator.h"

#include <QBuffer>
#include <QDir>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace DemoDriver {

namespace {

// The span exported for each layout and the moment pictured, in seconds.
constexpr double spanStart = 2;
constexpr double spanEnd = 8;
constexpr double pictured = 5;

QuickCutWindowController* quickCut(DemoRun& run)
{
    // Null when there is no coordinator or no Quick Cut window is open.
    AppCoordinator* coordinator = run.coordinator();
    return coordinator ? coordinator->automation().quickCut() : nullptr;
}

void writePng(const QImage& image, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory first, so a failed encode writes nothing. Either failure
    // becomes a DemoError naming just the file.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw DemoError(QStringLiteral("could not make the picture %1").arg(QFileInfo(path).fileName()));
    try {
        AtomicFile::write(path, png);
    } catch (const AtomicFile::WriteError& error) {
        throw DemoError(
            QStringLiteral("could not write %1: %2").arg(QFileInfo(path).fileName(), error.errorDescription()));
    }
}

// The framing controls alone, in a form of one "Framing" section 280 points
// wide, showing the settings framing; Find Face goes nowhere. The labels of
// the layout picker need more room in the Linux fonts: the form widens to
// show them whole rather than cut them off.
std::unique_ptr<QWidget> framingSettings()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* section = new QGroupBox(QStringLiteral("Framing"), form);
    auto* binding = new ReframeBinding(SplitLayouts::settingsFraming(), form);
    (new QVBoxLayout(section))->addWidget(new FramingControls(binding, false, section));
    column->addWidget(section);
    // At least 280 wide, and wider when the form's own size hint asks for more.
    const int width = std::max(280, form->sizeHint().width());
    form->setFixedWidth(width);
    // A layout whose height depends on its width gets the height it needs at that fixed width.
    form->setFixedHeight(form->hasHeightForWidth() ? form->heightForWidth(width) : form->sizeHint().height());
    return PictureWindow::show(form, QStringLiteral("Framing"));
}

} // namespace

DemoTask splits(DemoRun& run, MediaClip clip)
{
    if (!clip.naturalSize)
        throw DemoError(QStringLiteral("“%1” has no picture to lay out").arg(clip.title));
    const int w = CropMath::wholeSide(clip.naturalSize->width());
    const int h = CropMath::wholeSide(clip.naturalSize->height());
    // Sizes go through CropMath::wholeSide before the check, and anything under 2 px on a side is
    // refused.
    if (w < 2 || h < 2)
        throw DemoError(QStringLiteral("“%1” has no usable picture size").arg(clip.title));
    if (clip.duration <= spanStart)
        throw DemoError(QStringLiteral("“%1” ends before %2 s").arg(clip.title, QString::number(spanStart)));
    // A clip shorter than 8 s ends the span at its own end: a 6 s clip exports 2 to 6.
    const double spanOut = std::min(spanEnd, clip.duration);

    run.coordinator()->showQuickCut(clip, spanStart, spanOut);
    // The pause lets Quick Cut open before it is looked up.
    co_await run.pause(1.5);
    QPointer<QuickCutWindowController> controller = quickCut(run);
    if (!controller)
        throw DemoError(QStringLiteral("Quick Cut did not open"));
    QPointer<QuickCutModel> model = controller->model();

    // The frame is read at the source's longer side, so the preview renderer below works at the w
    // × h it is given.
    const std::optional<QImage> frame = co_await SourceFrame::at(clip.filePath(), pictured, std::max(w, h));
    if (!frame)
        debugLog(QStringLiteral("[demo] split: no frame at %1 s, so no previews").arg(pictured, 0, 'f', 2));

    for (const SplitLayouts::Layout& layout : SplitLayouts::all()) {
        const std::optional<Reframe> framing = SplitLayouts::framing(layout, w, h);
        if (!framing)
            continue;
        // Checked before each use, since the pointer clears if Quick Cut closes during a pause or
        // an export.
        if (!model)
            throw DemoError(QStringLiteral("Quick Cut closed during the split layouts"));
        model->setReframe(*framing);
        if (PlayerController* player = model->player())
            player->seek(pictured);
        co_await run.pause(2);

        // Looked up again after the pause; a window that is gone passes null to the shot.
        controller = quickCut(run);
        run.shot(controller ? controller->window() : nullptr, QStringLiteral("70-split-") + layout.name + QStringLiteral(".png"));

        // The framing as made here, not as the face search may have moved it since.
        ExportEngine* engine = run.coordinator()->exporter();
        const ExportEngine::Job job = engine->start(
            ClipExportRequest{.source = clip.exportSource(), .inPoint = spanStart, .outPoint = spanOut, .reframe = *framing});
        // Suspends until the export finishes, so layouts export one after another.
        const QString movie = co_await job->result();
        ExportLanding::land(movie, run.folder(), QStringLiteral("71-split-") + layout.name + QStringLiteral(".mp4"));

        if (frame) {
            ReframeRenderer renderer(w, h, *framing);
            writePng(renderer.render(*frame), QDir(run.folder()).filePath(QStringLiteral("72-split-preview-")
                                                                           + layout.name + QStringLiteral(".png")));
        }

        if (!model)
            throw DemoError(QStringLiteral("Quick Cut closed during the split layouts"));
        // Logs the model's current framing, which can differ from the one set above.
        debugLog(QStringLiteral("[demo] split: ") + layout.name + QStringLiteral(" panels ")
                 + SplitLayouts::panelText(LayoutPlan::make(model->reframe(), w, h)));
    }

    // Dragging the line down a tenth of the height from a share of 0.4.
    Reframe top = SplitLayouts::settingsFraming();
    top.faceOnTop = true;
    // The two copies differ only in which side the face takes, so the log compares the same drag
    // from each side.
    Reframe below = top;
    below.faceOnTop = false;
    debugLog(QStringLiteral("[demo] split: line dragged down a tenth: face on top %1, face below %2")
                 .arg(top.faceFractionDraggingDivider(0.1, 0.4), 0, 'f', 2)
                 .arg(below.faceFractionDraggingDivider(0.1, 0.4), 0, 'f', 2));

    std::unique_ptr<QWidget> settings = framingSettings();
    co_await run.pause(1);
    run.shot(settings.get(), QStringLiteral("73-split-inspector.png"));
    // The settings picture is closed and freed before Quick Cut is closed.
    settings->close();
    settings.reset();
    if ((controller = quickCut(run)))
        controller->window()->close();
}

} // namespace DemoDriver
