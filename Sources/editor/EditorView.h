#pragma once

#include <QWidget>

class EditorModel;
class PlayerView;
class QSplitter;
class SequenceTimeline;
class TransportBar;

// The clip editor window's content: columns side by side, of which the centre
// one stacks the viewer, the transport bar and the timeline. Further columns
// (the library at the leading side, the inspector at the trailing side) go
// into columns() around the centre.
class EditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int timelineHeight = 128;

    explicit EditorView(EditorModel* model, QWidget* parent = nullptr);

    QSplitter* columns() const { return m_columns; }
    QWidget* centre() const { return m_centre; }
    PlayerView* viewer() const { return m_viewer; }
    TransportBar* transportBar() const { return m_transport; }
    SequenceTimeline* timeline() const { return m_timeline; }

private:
    QSplitter* m_columns;
    QWidget* m_centre;
    PlayerView* m_viewer;
    TransportBar* m_transport;
    SequenceTimeline* m_timeline;
};
