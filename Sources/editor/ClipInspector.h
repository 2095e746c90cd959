#pragma once

#include <QPointer>
#include <QWidget>

class ClipThumbnail;
class EditorModel;
class FramingControls;
class KeyButton;
class QLabel;
class QPushButton;
class RangeTrimView;
class SecondsBinding;
class TimestampField;

// The inspector's sections for the one selected timeline clip: what it is
// cut from, its trim, its framing, its captions and its place in the
// sequence. The trim fields and strip edit the selected piece's in and out
// points through the timeline (each change one undoable step). Everything
// shown follows the models; nothing is kept here. Main thread only.
class ClipInspector : public QWidget {
    Q_OBJECT
public:
    explicit ClipInspector(EditorModel* model, QWidget* parent = nullptr);

    // Brings every row up to date with the selection.
    void refresh();

    QString titleText() const;
    QString sourceLengthText() const;
    QString lengthText() const;
    // Which sections show at the moment.
    bool framingShown() const;
    bool framingControlsShown() const;
    bool layoutShortcutsShown() const;
    bool captionsShown() const;
    bool fixWordsShown() const;

    RangeTrimView* trimStrip() const { return m_trim; }
    TimestampField* startField() const { return m_start; }
    TimestampField* endField() const { return m_end; }
    QPushButton* resetFraming() const { return m_reset; }
    QPushButton* fixWords() const { return m_fixWords; }
    QPushButton* earlier() const { return m_earlier; }
    QPushButton* later() const { return m_later; }
    QPushButton* remove() const { return m_remove; }

private:
    // Writes one point of the selected piece; a piece already there is left alone.
    void writePoint(bool inPoint, double seconds);
    void seek(double seconds);

    QPointer<EditorModel> m_model;
    SecondsBinding* m_inPoint;
    SecondsBinding* m_outPoint;
    // Set while refresh() puts the piece's points into the bindings.
    bool m_refreshing = false;

    ClipThumbnail* m_thumbnail;
    QLabel* m_title;
    QLabel* m_sourceLength;
    RangeTrimView* m_trim;
    TimestampField* m_start;
    TimestampField* m_end;
    KeyButton* m_setStart;
    KeyButton* m_setEnd;
    QLabel* m_length;
    QWidget* m_framingSection;
    QWidget* m_framingControls;
    FramingControls* m_framing;
    QPushButton* m_reset;
    QWidget* m_shortcuts;
    QWidget* m_captionsSection;
    QPushButton* m_fixWords;
    QLabel* m_notHeard;
    QPushButton* m_earlier;
    QPushButton* m_later;
    QPushButton* m_remove;
};
