/*
 * Drives the section picker through one link and reports each stage to the log and as pictures. It
 * polls the picker's phase until the details arrive or fail, gives the previews time, then judges
 * the phase. It selects the first replay moment if there is one. Finally it applies an optional
 * section from the environment, fitted by ReplaySection, and seeks, selects and zooms it. The
 * picker model is reached through one QPointer throughout.
 */
#include "demo/ReplayScenario.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/ReplaySection.h"
#include "core/log/DebugLog.h"
#include "picker/SectionPickerModel.h"

#include <QPointer>

namespace DemoDriver {

namespace {

QString twoPlaces(double value) { return QString::asprintf("%.2f", value); }

QString phaseText(const SectionPickerModel& model)
{
    switch (model.phase()) {
    case SectionPickerModel::Phase::enterLink:
        return QStringLiteral("enterLink");
    case SectionPickerModel::Phase::loading:
        return QStringLiteral("loading");
    case SectionPickerModel::Phase::ready:
        return QStringLiteral("ready");
    case SectionPickerModel::Phase::failed:
        // A failed phase also carries the picker's message, so the log shows why it failed.
        return QStringLiteral("failed(\"") + model.failure() + QStringLiteral("\")");
    }
    // Reached only for a phase value outside the listed cases.
    return {};
}

QString momentText(const ReplayMoment& moment)
{
    return twoPlaces(moment.start) + QLatin1Char('-') + twoPlaces(moment.end) + QStringLiteral(" peak ")
           + twoPlaces(moment.peak) + QStringLiteral(" score ") + twoPlaces(moment.score);
}

QString findings(const SectionPickerModel& model)
{
    const std::optional<VideoDetails>& details = model.details();
    const QString title = details ? details->title : QStringLiteral("?");
    const QString duration =
        details && details->duration ? twoPlaces(*details->duration) : QStringLiteral("none");
    // With no details, the title reads "?", the duration "none" and the point count 0.
    const qsizetype points = details ? details->replayHeat.size() : 0;
    QStringList moments;
    for (const ReplayMoment& moment : model.replayMoments())
        moments.append(momentText(moment));
    return QStringLiteral("“") + title + QStringLiteral("” ") + duration + QStringLiteral(" s, ")
           + QString::number(points) + QStringLiteral(" points, phase ") + phaseText(model)
           + QStringLiteral(", moments ") + moments.join(QStringLiteral(" | "));
}

} // namespace

DemoTask replay(DemoRun& run, QString link)
{
    AppCoordinator* coordinator = run.coordinator();
    coordinator->showSectionPicker(link, std::nullopt, false);
    const QPointer<SectionPickerModel> model = coordinator->automation().picker();
    // Looks up the model through its QPointer at every use, so a picker closed during any pause
    // ends the run with a DemoError.
    const auto picker = [&model] {
        if (!model)
            throw DemoError(QStringLiteral("the section picker is not open"));
        return model.data();
    };
    // Called once straight away, so a picker that never opened fails before any waiting.
    picker();

    using Phase = SectionPickerModel::Phase;
    // 120 checks half a second apart make up the minute that the error message below speaks of.
    for (int check = 0; check < 120; ++check) {
        if (picker()->phase() == Phase::ready || picker()->phase() == Phase::failed)
            break;
        co_await run.pause(0.5);
    }
    // The preview frames, the graph and the moments come in meanwhile.
    co_await run.pause(5);

    // Logged and pictured before the phase is judged, so a failed run still leaves its picture.
    debugLog(QStringLiteral("[demo] replay: ") + findings(*picker()));
    run.shot(coordinator->pickerWindow(), QStringLiteral("40-replay-graph.png"));
    if (picker()->phase() == Phase::failed)
        throw DemoError(QStringLiteral("could not read the link's details: ") + picker()->failure());
    if (picker()->phase() != Phase::ready)
        throw DemoError(QStringLiteral("the link's details did not come within a minute"));

    // With no moments, the selection step is skipped rather than failed.
    if (!picker()->replayMoments().isEmpty()) {
        picker()->select(picker()->replayMoments().first());
        co_await run.pause(3);
        debugLog(QStringLiteral("[demo] replay: selected ") + twoPlaces(picker()->inPoint()) + QLatin1Char('-')
                 + twoPlaces(picker()->outPoint()) + QStringLiteral(", playhead ") + twoPlaces(picker()->playhead()));
        run.shot(coordinator->pickerWindow(), QStringLiteral("41-replay-selected.png"));
    }

    const std::optional<ReplaySection> asked =
        ReplaySection::parse(run.environment().value(QStringLiteral("TRIMORA_DEMO_SECTION")));
    // Without a section in the environment, the run ends after the moments.
    if (!asked)
        co_return;
    // Set as given, a reversed or overlong section would leave the picker
    // with no valid selection or zoom.
    const ReplaySection section = asked->fitted(picker()->duration());

    // Seeks to the section's start before setting it, for the looking picture. It then sets in and
    // out and seeks again before the selected picture.
    picker()->seek(section.in);
    co_await run.pause(4);
    run.shot(coordinator->pickerWindow(), QStringLiteral("42-section-looking.png"));

    picker()->setInPoint(section.in);
    picker()->setOutPoint(section.out);
    debugLog(QStringLiteral("[demo] replay: section ") + twoPlaces(picker()->inPoint()) + QLatin1Char('-')
             + twoPlaces(picker()->outPoint()));
    picker()->seek(section.in);
    co_await run.pause(2);
    run.shot(coordinator->pickerWindow(), QStringLiteral("43-section-selected.png"));

    picker()->toggleZoom();
    co_await run.pause(4);
    run.shot(coordinator->pickerWindow(), QStringLiteral("44-section-zoomed.png"));
}

} // namespace DemoDriver
