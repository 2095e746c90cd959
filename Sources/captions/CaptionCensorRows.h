#pragma once

#include "core/captions/CaptionStyle.h"

#include <QWidget>

class CaptionStyleBinding;
class NoteLabel;
class QCheckBox;
class QComboBox;
class QLabel;

// The "Swearing" settings: whether swear words are silenced, what the
// captions show in their place, and how many were heard in the selection.
class CaptionCensorRows : public QWidget {
    Q_OBJECT
public:
    // found: the swear words heard in the selection; the host updates it.
    CaptionCensorRows(CaptionStyleBinding* style, int found, QWidget* parent = nullptr);

    void setFound(int found);

    // The summary's symbol and sentence.
    struct Summary {
        QString symbol;
        QString text;
        bool operator==(const Summary&) const = default;
    };
    static Summary summary(int found, bool censors);

    QCheckBox* toggle() const { return m_toggle; }
    QComboBox* censoredText() const { return m_text; }
    QWidget* censoredTextRow() const { return m_textRow; }
    NoteLabel* summaryLabel() const { return m_summary; }

private:
    void refresh();

    CaptionStyleBinding* m_style;
    int m_found;
    QCheckBox* m_toggle;
    QWidget* m_textRow;
    QComboBox* m_text;
    NoteLabel* m_summary;
};
