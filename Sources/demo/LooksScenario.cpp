/*
 * Records each caption look of Quick Cut. For every gallery look, and then for two block variants,
 * it sets the caption style, waits for it to settle, takes a window screenshot and exports a video
 * named after the look. One shared QuickCutSession carries the model and caption controller
 * through every await and is handed to finish with the look-chooser style at the end. Each gallery
 * look also logs whether its font is installed and the caption limits CaptionMetrics gives for a
 * 1080 by 1920 picture.
 */
#include "demo/LooksScenario.h"

#include "captions/CaptionController.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionStyle.h"
#include "demo/DemoRun.h"
#include "demo/QuickCutSession.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "shell/AppCoordinator.h"
#include "kit/CaptionFont.h"

#include <cmath>

namespace DemoDriver {

namespace {

using Style = CaptionStyle;

// The moment the pictures show: a caption is on screen in the demo clips.
constexpr double pictureTime = 2.9;
// Wait after each style change before the screenshot and export.
constexpr double settleSeconds = 0.6;

Style withLook(Style::Look look)
{
    // CaptionStyle defaults except for the look.
    Style style;
    style.look = look;
    return style;
}

Style blockTogether()
{
    Style style = withLook(Style::Look::block);
    style.highlight = Style::Highlight::pink;
    style.size = Style::Size::large;
    style.reveal = Style::Reveal::together;
    style.wordsAtATime = 4;
    return style;
}

Style blockPlain()
{
    Style style = withLook(Style::Look::block);
    style.highlight = Style::Highlight::none;
    return style;
}

Style lookSettingsStyle()
{
    Style style = withLook(Style::Look::block);
    style.highlight = Style::Highlight::green;
    return style;
}

QString lookLine(Style::Look look, const Style& style)
{
    // The font size is logged truncated, so 71.8 prints as 71.
    const CaptionMetrics metrics(style, 1080, 1920);
    const bool installed = CaptionFont::isInstalled(Style::fontPostScriptName(look));
    return QStringLiteral("[demo] looks: %1 installed %2, font %3, up to %4 words / %5 letters")
        .arg(Style::rawValue(look), installed ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(static_cast<long long>(std::trunc(metrics.fontSize)))
        .arg(metrics.maxWordsPerCue)
        .arg(metrics.maxCharactersPerCue);
}

} // namespace

DemoTask looks(DemoRun& run, MediaClip clip)
{
    auto session = std::make_shared<QuickCutSession>();
    co_await QuickCutSession::open(run, clip, QStringLiteral("looks"), session);
    // A session that failed to open ends the scenario without an error.
    if (!session->ready())
        co_return;

    if (PlayerController* player = session->model->player())
        player->seek(pictureTime);
    co_await run.pause(1);

    // Each look as the gallery offers it, then two variants of the block look.
    for (const Style::Look look : Style::allCases<Style::Look>()) {
        const Style style = withLook(look);
        session->captions->setStyle(style);
        debugLog(lookLine(look, style));
        co_await run.pause(settleSeconds);
        const QString name = Style::rawValue(look);
        run.shot(run.coordinator()->quickCutWindow(), QStringLiteral("50-look-") + name + QStringLiteral(".png"));
        co_await QuickCutSession::exportTo(run, clip, session, QStringLiteral("51-look-") + name + QStringLiteral(".mp4"));
    }
    const std::pair<QString, Style> variants[] = {
        {QStringLiteral("block-together"), blockTogether()},
        {QStringLiteral("block-plain"), blockPlain()},
    };
    for (const auto& [name, style] : variants) {
        // The variants stop once the caption controller is gone.
        if (!session->captions)
            break;
        session->captions->setStyle(style);
        co_await run.pause(settleSeconds);
        run.shot(run.coordinator()->quickCutWindow(), QStringLiteral("50-look-") + name + QStringLiteral(".png"));
        co_await QuickCutSession::exportTo(run, clip, session, QStringLiteral("51-look-") + name + QStringLiteral(".mp4"));
    }

    // Closes the session with the look-chooser style, using the 52-look-chooser- prefix for its
    // files.
    co_await QuickCutSession::finish(run, session, lookSettingsStyle(), QStringLiteral("52-look-chooser-"));
}

} // namespace DemoDriver
