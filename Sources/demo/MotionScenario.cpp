/*
 * Runs every caption preset through one Quick Cut session on the clip. For each preset it sets the
 * style, exports the clip with captions, and has MotionMeasure find where the studied word starts
 * moving. It then pictures the caption at each chosen frame in an invisible window. The frame rate
 * comes from probing the clip once. The session is opened first and finished last, and finishing
 * pictures the look settings and closes the window.
 */
#include "demo/MotionScenario.h"

#include "captions/CaptionController.h"
#include "captions/CaptionOverlay.h"
#include "core/captions/CaptionStyle.h"
#include "demo/DemoRun.h"
#include "demo/MotionMeasure.h"
#include "demo/PictureWindow.h"
#include "demo/QuickCutSession.h"
#include "library/MediaProbe.h"
#include "core/log/DebugLog.h"
#include "shell/AppCoordinator.h"

#include <QGridLayout>

namespace DemoDriver {

namespace {

using Style = CaptionStyle;

// The portrait export size. Cues are laid out for it, and the pictured stage is a quarter of it,
// 270 by 480.
const QSizeF outputSize(1080, 1920);

struct Preset {
    QString name;
    Style style;
};

Style presetStyle(Style::Look look, Style::Animation animation, Style::Highlight highlight, Style::Reveal reveal)
{
    Style style;
    style.look = look;
    style.animation = animation;
    style.highlight = highlight;
    style.reveal = reveal;
    return style;
}

QList<Preset> presets()
{
    using L = Style::Look;
    using A = Style::Animation;
    using H = Style::Highlight;
    using R = Style::Reveal;
    // Nine presets. studiedWord picks word 0 only for rise-typewriter-together, the one preset
    // that is both rise and together.
    return {
        {QStringLiteral("pop-bold"), presetStyle(L::bold, A::pop, H::yellow, R::asSpoken)},
        {QStringLiteral("pop-block"), presetStyle(L::block, A::pop, H::yellow, R::asSpoken)},
        {QStringLiteral("pop-boxed"), presetStyle(L::boxed, A::pop, H::yellow, R::asSpoken)},
        {QStringLiteral("pop-rounded-together"), presetStyle(L::rounded, A::pop, H::yellow, R::together)},
        {QStringLiteral("grow-impact"), presetStyle(L::impact, A::grow, H::yellow, R::asSpoken)},
        {QStringLiteral("grow-block-together"), presetStyle(L::block, A::grow, H::pink, R::together)},
        {QStringLiteral("rise-serif"), presetStyle(L::serif, A::rise, H::yellow, R::asSpoken)},
        {QStringLiteral("rise-typewriter-together"), presetStyle(L::typewriter, A::rise, H::yellow, R::together)},
        {QStringLiteral("still-boxed"), presetStyle(L::boxed, A::none, H::yellow, R::asSpoken)},
    };
}

// The caption as the player draws it at a time, on grey, at a quarter of
// the output size.
std::unique_ptr<QWidget> frameWindow(const QList<CaptionCue>& cues, double time, const Style& style)
{
    auto* stage = new QWidget;
    stage->setFixedSize(int(outputSize.width() / 4), int(outputSize.height() / 4));
    stage->setAutoFillBackground(true);
    QPalette grey = stage->palette();
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.35f, 0.35f, 0.35f));
    stage->setPalette(grey);
    auto* overlay = new CaptionOverlay(stage);
    overlay->setCues(cues);
    overlay->setTime(time);
    overlay->setStyle(style);
    overlay->setVideoSize(outputSize);
    auto* layout = new QGridLayout(stage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay, 0, 0);
    // show puts the stage into the returned window's layout, so dropping the pointer removes the
    // stage and its overlay with it.
    return PictureWindow::show(stage, QStringLiteral("Caption"));
}

} // namespace

DemoTask motion(DemoRun& run, MediaClip clip)
{
    auto session = std::make_shared<QuickCutSession>();
    co_await QuickCutSession::open(run, clip, QStringLiteral("motion"), session);
    if (!session->ready())
        co_return;

    const MediaProbe::Info info = co_await MediaProbe::probe(clip.fileURL.toLocalFile());
    // A file that is not video, or whose probe gives no rate, is measured at 30 fps.
    const double frameRate = info.kind == MediaKind::video ? info.frameRate.value_or(MotionMeasure::defaultFrameRate)
                                                           : MotionMeasure::defaultFrameRate;

    for (const Preset& preset : presets()) {
        // captions is a QPointer and goes null if Quick Cut closes during an await. Stopping here
        // keeps exportTo from throwing for a window that is already gone.
        if (!session->captions)
            break;
        session->captions->setStyle(preset.style);
        co_await run.pause(0.4);
        co_await QuickCutSession::exportTo(run, clip, session,
                                           QStringLiteral("60-motion-") + preset.name + QStringLiteral(".mp4"));
        // Checked again because the export above is awaited.
        if (!session->captions)
            break;
        const QList<CaptionCue> cues = session->captions->cues(0, clip.duration, outputSize);
        const std::optional<MotionMeasure::Measurement> measured = MotionMeasure::measure(cues, preset.style, frameRate);
        // A preset whose cues show nothing at 2.9 s is exported but neither pictured nor logged.
        if (!measured)
            continue;
        for (const long long frame : measured->frames) {
            // Frame n is drawn at n / rate seconds, so frame 90 at 30 fps is 3.0 s. Each window
            // lives only until the end of its iteration, after its shot.
            const auto window = frameWindow(cues, double(frame) / frameRate, preset.style);
            co_await run.pause(0.4);
            run.shot(window.get(), QStringLiteral("61-motion-%1-%2.png").arg(preset.name).arg(frame));
        }
        debugLog(MotionMeasure::line(preset.name, frameRate, *measured));
    }

    // The default style with only the animation changed, for the settings pictures that finish
    // takes.
    Style settings;
    settings.animation = Style::Animation::grow;
    co_await QuickCutSession::finish(run, session, settings, QStringLiteral("62-motion-settings-"));
}

} // namespace DemoDriver
