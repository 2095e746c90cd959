#pragma once

#include <QWidget>

// The demo's matte as a picture layer: covers the whole layer with the
// colour DemoMode::matte() holds when it paints, and with nothing otherwise.
// Lies over a picture and under what is drawn on it; takes no clicks.
class MatteLayer : public QWidget {
    Q_OBJECT
public:
    explicit MatteLayer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
