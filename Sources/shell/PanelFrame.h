#pragma once

#include <QWidget>

// The window of the tray's panel: a popup edged with a thin line, so it
// stands apart from a window of the same colour behind it. A drawn shadow
// would need a compositor; the line needs none.
class PanelFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderWidth = 1;

    explicit PanelFrame(QWidget* parent = nullptr);

    // The edge's colour: the text's, softened over the panel's ground.
    QColor borderColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
