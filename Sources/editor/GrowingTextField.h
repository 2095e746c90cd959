#pragma once

#include <QTextEdit>

// A plain-text field that is one line tall when empty and grows downwards
// with its text, wrapped lines included, up to a number of lines; beyond
// that it scrolls.
class GrowingTextField : public QTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextField(int maximumLines, QWidget* parent = nullptr);

    int maximumLines() const { return m_maximumLines; }
    // The lines the text takes at the field's width, wrapping included.
    int lineCount() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
    // The document's height holding `lines` lines in the field's font.
    qreal documentHeight(int lines) const;

    int m_maximumLines;
};
