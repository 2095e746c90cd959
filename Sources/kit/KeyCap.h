#pragma once

#include <QWidget>

// A keyboard key drawn beside a label wherever a shortcut is shown.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The mark of a paused player: a white play symbol on a round translucent
// ground; clicks and hovering go through to the view beneath.
class PausedBadge : public QWidget {
    Q_OBJECT
public:
    explicit PausedBadge(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(64, 64); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
