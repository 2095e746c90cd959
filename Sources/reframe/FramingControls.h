#pragma once

#include "core/reframe/Reframe.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class ReframeBinding;
class SegmentedControl;

// The framing's settings as ordinary controls: the layout picker, the face
// cam's position and size, and Find Face. They show the framing's current
// values and write every change through the binding at once; the face search
// is the caller's, asked for with findFace(). Three sets: the full one (a
// column), the compact one and the face cam's single row (both rows).
class FramingControls : public QWidget {
    Q_OBJECT
public:
    enum class Set { full, compact, splitRow };

    // The slider's positions between the smallest and largest share.
    static constexpr int sliderSteps = 10000;

    FramingControls(ReframeBinding* reframe, bool compact, QWidget* parent = nullptr);
    // The face cam's five controls for one row.
    static FramingControls* splitRow(ReframeBinding* reframe, QWidget* parent = nullptr);

    Set set() const { return m_set; }
    bool isFindingFace() const { return m_findingFace; }
    void setFindingFace(bool finding);

    // The size readout of a share: a whole percentage from 20 to 80.
    static QString shareText(double faceFraction);

signals:
    // Find Face was pressed while no search runs.
    void findFace();

private:
    FramingControls(ReframeBinding* reframe, Set set, QWidget* parent);
    void build();
    void display(const Reframe& reframe);
    void write(const Reframe& reframe);

    QPointer<ReframeBinding> m_reframe;
    Set m_set;
    bool m_findingFace = false;
    SegmentedControl* m_layout = nullptr;
    SegmentedControl* m_position = nullptr;
    QSlider* m_size = nullptr;
    QLabel* m_readout = nullptr;
    QWidget* m_sizeRow = nullptr;
    QPushButton* m_findFace = nullptr;
};
