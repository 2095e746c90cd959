#pragma once

#include <QWidget>

// A small caption in a dark capsule naming what a pane shows ("Original").
// It takes no clicks.
class PaneChip : public QWidget {
    Q_OBJECT
public:
    PaneChip(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;

    QString m_text;
};
