#pragma once

#include <QPointer>
#include <QWidget>

#include <QHash>
#include <QUuid>

class KeyCap;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RangeTrimView;
class ReplayGraph;
class SecondsBinding;
class SectionJobRow;
class SectionPickerModel;
class SegmentedControl;
class TimestampField;

// The lower half of the picker window once a video's details are read: the
// transport with the time and the chapter and most-replayed menus, the replay
// graph over the trim strip of the strip's stretch, the start and end fields,
// the download format and buttons, and the queued downloads. It holds no
// state of its own: every control reads the model or calls it.
class SectionPickerDeck : public QWidget {
    Q_OBJECT
public:
    explicit SectionPickerDeck(SectionPickerModel* model, QWidget* parent = nullptr);

    // The stretch the strip and graph cover: the zoom window, else the whole video.
    double windowStart() const;
    double windowLength() const;
    // The arrow keys' step in seconds (the large step is five times it).
    static double step(const SectionPickerModel& model);

    // The parts, for tests and the window.
    QToolButton* playButton() const { return m_play; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* stepLabel() const { return m_step; }
    QLabel* largeStepLabel() const { return m_largeStep; }
    QToolButton* chaptersButton() const { return m_chapters; }
    QToolButton* momentsButton() const { return m_moments; }
    QToolButton* playSelectionButton() const { return m_playSelection; }
    QWidget* stripBlock() const { return m_stripBlock; }
    ReplayGraph* graph() const { return m_graph; }
    RangeTrimView* strip() const { return m_strip; }
    QLabel* windowStartLabel() const { return m_windowStart; }
    QLabel* windowEndLabel() const { return m_windowEnd; }
    QToolButton* zoomButton() const { return m_zoom; }
    TimestampField* startField() const { return m_startField; }
    TimestampField* endField() const { return m_endField; }
    QLabel* lengthLabel() const { return m_length; }
    SegmentedControl* formatPicker() const { return m_format; }
    QLabel* noteLabel() const { return m_note; }
    QToolButton* moreButton() const { return m_more; }
    QPushButton* queueButton() const { return m_queue; }
    QPushButton* mainButton() const { return m_main; }
    QList<SectionJobRow*> jobRows() const;

    // Pauses a playing preview, else plays it (from the selection's start
    // once the playhead stands at its end).
    void togglePlayback();

private:
    QWidget* makeTransport();
    QWidget* makeStripBlock();
    QWidget* makeFields();
    QWidget* makeFooter();
    void refresh();
    void refreshTime();
    void refreshStrip();
    void refreshMenus();
    void refreshJobs();
    void playSelection();

    QPointer<SectionPickerModel> m_model;
    // The strip's handles read and write times relative to the window start;
    // the fields read and write the model's own times.
    SecondsBinding* m_stripIn;
    SecondsBinding* m_stripOut;
    SecondsBinding* m_fieldIn;
    SecondsBinding* m_fieldOut;
    // Set while the deck itself copies model values into the bindings, so
    // the copies are not written back.
    bool m_syncing = false;

    QToolButton* m_play = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_step = nullptr;
    QLabel* m_largeStep = nullptr;
    QToolButton* m_chapters = nullptr;
    QToolButton* m_moments = nullptr;
    QToolButton* m_playSelection = nullptr;
    QWidget* m_stripBlock = nullptr;
    ReplayGraph* m_graph = nullptr;
    RangeTrimView* m_strip = nullptr;
    QLabel* m_windowStart = nullptr;
    QLabel* m_windowEnd = nullptr;
    QToolButton* m_zoom = nullptr;
    TimestampField* m_startField = nullptr;
    TimestampField* m_endField = nullptr;
    QLabel* m_length = nullptr;
    SegmentedControl* m_format = nullptr;
    QLabel* m_note = nullptr;
    QToolButton* m_more = nullptr;
    QPushButton* m_queue = nullptr;
    QPushButton* m_main = nullptr;
    QVBoxLayout* m_jobList = nullptr;
    QWidget* m_jobBox = nullptr;
    QHash<QUuid, SectionJobRow*> m_rows;
};
