#pragma once

#include <QPointer>
#include <QWidget>

class EditorModel;
class QComboBox;
class QLabel;
class GrowingTextField;
class SequenceCaptionSection;

// The inspector's sections for the whole sequence, shown while no timeline
// clip is selected: a summary, the output shape, the headline, the captions,
// the channel branding and the keyboard shortcuts. Every value follows the current
// project, the timeline and the editor model; every control writes through
// the project controller. Main thread only.
class SequenceInspector : public QWidget {
    Q_OBJECT
public:
    struct Shape {
        QString text;
        int canvas; // CanvasShape
    };

    explicit SequenceInspector(EditorModel* model, QWidget* parent = nullptr);

    QString clipsText() const;
    QString durationText() const;
    // "" while the row is hidden.
    QString frameSizeText() const;
    // "" while no verdict shows.
    QString fitText() const;
    bool shapeFooterShown() const;
    bool layoutShortcutsShown() const;
    SequenceCaptionSection* captions() const { return m_captions; }
    QComboBox* shapePicker() const { return m_shape; }
    GrowingTextField* headlineField() const { return m_headline; }

private:
    void refresh();
    void headlineEdited();

    QPointer<EditorModel> m_model;
    QLabel* m_clips;
    QLabel* m_duration;
    QComboBox* m_shape;
    QWidget* m_frameSizeRow;
    QLabel* m_frameSize;
    QWidget* m_fitRow;
    QLabel* m_fitIcon;
    QLabel* m_fit;
    QWidget* m_layoutShortcuts = nullptr;
    QLabel* m_shapeFooter;
    SequenceCaptionSection* m_captions = nullptr;
    GrowingTextField* m_headline;
};
