#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class EditorModel;
class EditorViewer;
class QAction;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;
class SequenceTimeline;
class TransportBar;

// The clip editor window's content: the toolbar with the project's name and
// the sequence's summary, then columns side by side, of which the centre one
// stacks the viewer, the transport bar and the timeline. Further columns (the
// library at the leading side, the inspector at the trailing side) go into
// columns() around the centre. Every control calls one model operation.
class EditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int timelineHeight = 128;

    explicit EditorView(EditorModel* model, QWidget* parent = nullptr);

    // "No clips", or the count and the length: "3 clips · 1:05".
    static QString subtitle(int clips, double seconds);

    // The section picker for a new clip, sending its result into the sequence.
    void setNewClipFromLink(std::function<void()> action);

    QSplitter* columns() const { return m_columns; }
    QWidget* centre() const { return m_centre; }
    EditorViewer* viewer() const { return m_viewer; }
    TransportBar* transportBar() const { return m_transport; }
    SequenceTimeline* timeline() const { return m_timeline; }
    QToolBar* toolbar() const { return m_toolbar; }
    QString titleText() const;
    QString subtitleText() const;
    // The toolbar's items by title ("Add Clip", "Undo", "Split", "Export", "Inspector").
    QAction* item(const QString& title) const;

signals:
    // The window's title follows the current project's name.
    void titleChanged(const QString& title);

private:
    void refresh();

    QPointer<EditorModel> m_model;
    std::function<void()> m_newClipFromLink;
    QToolBar* m_toolbar;
    QLabel* m_title;
    QLabel* m_subtitle;
    QList<QAction*> m_items;
    QSplitter* m_columns;
    QWidget* m_centre;
    EditorViewer* m_viewer;
    TransportBar* m_transport;
    SequenceTimeline* m_timeline;
};
