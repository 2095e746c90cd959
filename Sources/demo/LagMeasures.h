#pragma once

#include "demo/DemoTask.h"
#include "core/reframe/Reframe.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DemoRun;
class QuickCutModel;
class QWidget;

// The three measuring tools of the responsiveness run, on one Quick Cut
// window:
// - watch samples the player and the result pane every 33 ms for a while and
//   logs how far each moved, how far apart they were, the longest stall of
//   the main thread and the processor load;
// - step times forty repetitions of one synchronous step of the interface,
//   optionally with preference writes, and logs the typical and worst time;
// - pull drags the pointer through the window and records how far a crop box
//   followed after each step.
// Every time is read from a monotonic clock. Hand the actions over as named
// std::function values: GCC 12 destroys a capturing lambda that is turned
// into a coroutine's std::function argument inside the co_await twice.
//
// The result pane draws the Quick Cut player's own frames, so its time is
// the time of the newest frame it had been handed when its last picture
// landed; it has no clock of its own that could be pulled back into step.
class LagMeasures : public QObject {
    Q_OBJECT
public:
    static constexpr double sampleSeconds = 0.033;
    static constexpr int repetitions = 40;
    static constexpr int dragSteps = 16;
    static constexpr double dragPoints = 80;

    LagMeasures(DemoRun& run, QuickCutModel* model, QWidget* window, QObject* parent = nullptr);

    // Seconds of the Quick Cut player and of the picture the pane shows.
    double leaderTime() const;
    double followerTime() const;
    // The framing of the picture the result pane shows now; none before its
    // first picture.
    const std::optional<Reframe>& shownFraming() const { return m_shownFraming; }

    DemoTask watch(QString label, double seconds, std::function<void()> during = {});

    // The suite the writing steps store into; none writes nothing.
    void setSuite(QSettings* suite) { m_suite = suite; }
    void step(const QString& label, bool writing, const std::function<void()>& action);

    // Presses at the window point (origin top left), moves right 5 points at
    // a time and releases 80 points further; after each move records the
    // pane width times how far the watched value has moved. A cancelled
    // wait still releases the mouse before the error ends the pull.
    DemoTask pull(QPointF point, double paneWidth, std::function<double()> watched);
    const QList<double>& pulled() const { return m_pulled; }

    // The line figures, kept apart so the rules can be checked on their own.
    // Whole percent of one core; 0 when no time has passed.
    static int processorPercent(double processorSeconds, double elapsedSeconds);
    // Whether the follower jumped between two samples.
    static bool jumped(double previous, double now);
    // The element at count ÷ 2 of the sorted times, and the largest.
    static double typical(QList<double> sorted);

private:
    void frameHanded();
    void pictureLanded();

    DemoRun& m_run;
    QPointer<QuickCutModel> m_model;
    QPointer<QWidget> m_window;
    QSettings* m_suite = nullptr;
    double m_newestFrame = 0;
    double m_shown = 0;
    std::optional<Reframe> m_shownFraming;
    QList<double> m_pulled;
};
