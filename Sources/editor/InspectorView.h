#pragma once

#include <QPointer>
#include <QWidget>

class ClipInspector;
class EditorModel;
class QScrollArea;
class QStackedWidget;
class SequenceInspector;

// The editor's inspector column: the selected timeline clip's sections while
// a clip whose source is still in the library is selected, otherwise the
// whole sequence's. Each set scrolls on its own. Main thread only.
class InspectorView : public QWidget {
    Q_OBJECT
public:
    explicit InspectorView(EditorModel* model, QWidget* parent = nullptr);

    // Never narrower than the widest row of either set, so nothing is cut off
    // at the side (the column does not scroll sideways).
    QSize minimumSizeHint() const override;
    void setLeastWidth(int width);

    bool showsClip() const;
    ClipInspector* clipSections() const { return m_clip; }
    SequenceInspector* sequenceSections() const { return m_sequence; }

private:
    void choose();

    QPointer<EditorModel> m_model;
    QStackedWidget* m_pages;
    QScrollArea* m_sequencePage;
    QScrollArea* m_clipPage;
    SequenceInspector* m_sequence;
    ClipInspector* m_clip;
    int m_leastWidth = 0;
};
