#include "shell/kit/MatteLayer.h"

#include "shell/kit/DemoMode.h"

#include <QPainter>

MatteLayer::MatteLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MatteLayer::paintEvent(QPaintEvent*)
{
    if (const std::optional<QColor> matte = DemoMode::matte())
        QPainter(this).fillRect(rect(), *matte);
}
