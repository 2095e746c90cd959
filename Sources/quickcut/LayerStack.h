#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Picture layers laid one over another: each added layer covers the whole
// stack, later ones on top, and centred ones keep their own size.
class LayerStack : public QWidget {
    Q_OBJECT
public:
    explicit LayerStack(QWidget* parent = nullptr);

    // Takes the layer over and puts it on top.
    void addLayer(QWidget* layer);
    void addCentred(QWidget* layer);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<QPointer<QWidget>> m_filling;
    QList<QPointer<QWidget>> m_centred;
};

// A layer that answers a single click (one that no layer above took).
class ClickLayer : public LayerStack {
    Q_OBJECT
public:
    using LayerStack::LayerStack;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
