/*
 * Declares a fixed 14 × 14 widget that paints its own arc and drives it with a timer it owns.
 */
#pragma once

#include <QWidget>

class QTimer;

// A small turning arc: work is under way.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
    int m_angle = 0;
};
