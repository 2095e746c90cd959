#pragma once

#include <QPointer>
#include <QWidget>

class ViewerDecorations;

// The decorations' matte as a picture layer: covers the whole layer with the
// matte colour when one is set, and with nothing otherwise. Lies over a
// picture and under what is drawn on it; takes no clicks.
class MatteLayer : public QWidget {
    Q_OBJECT
public:
    explicit MatteLayer(QWidget* parent = nullptr);

    // None: no matte ever.
    void setDecorations(const ViewerDecorations* decorations);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<const ViewerDecorations> m_decorations;
};
