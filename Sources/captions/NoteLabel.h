#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A symbol and a sentence beside it, as the caption views show notes,
// warnings and counts; the sentence wraps unless asked not to.
class NoteLabel : public QWidget {
    Q_OBJECT
public:
    NoteLabel(const QString& symbol, const QString& text, const QColor& colour, QWidget* parent = nullptr);

    void set(const QString& symbol, const QString& text, const QColor& colour);
    void setWraps(bool wraps);
    // Point size change from the window's font (callout text is a little smaller).
    void setSizeDelta(double delta);
    void setBold(bool medium);

    QString symbol() const { return m_symbol; }
    QString text() const;
    QColor colour() const { return m_colour; }

    // Orange marks what the user should act on.
    static QColor orange() { return QColor(255, 149, 0); }
    // Secondary text: the palette's text, dimmed.
    static QColor secondary(const QWidget* widget);

private:
    QLabel* m_icon;
    QLabel* m_text;
    QString m_symbol;
    QColor m_colour;
};
