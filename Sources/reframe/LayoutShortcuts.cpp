/*
 * Builds a row or column of three buttons, one per vertical layout style, each with an icon, title
 * and tooltip. A click emits choose() with that button's style and does nothing else.
 */
#include "reframe/LayoutShortcuts.h"

#include "kit/Symbols.h"

#include <QBoxLayout>
#include <QPushButton>

LayoutShortcuts::LayoutShortcuts(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    // One button's description; the table order is the order the buttons appear in.
    struct Shortcut {
        QString title;
        QString symbol;
        Reframe::Style style;
        QString tooltip;
    };
    const Shortcut shortcuts[] = {
        {QStringLiteral("Face Cam + Game"), QStringLiteral("person.crop.rectangle.stack"), Reframe::Style::split,
         QStringLiteral("Vertical, with the streamer’s face cam stacked on the gameplay. The face is found for you.")},
        {QStringLiteral("Blurred Background"), QStringLiteral("rectangle.center.inset.filled"), Reframe::Style::blur,
         QStringLiteral("Vertical, keeping the whole wide picture, with a blurred copy filling the space above and "
                        "below it")},
        {QStringLiteral("Crop to Fill"), QStringLiteral("crop"), Reframe::Style::fill,
         QStringLiteral("Vertical, filled by one area of the picture that you choose")},
    };
    // Horizontal lays the buttons out left to right; any other orientation stacks them top to
    // bottom.
    auto* layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Shortcut& shortcut : shortcuts) {
        // The icon is tinted with the palette's button text color as it is at construction.
        auto* button = new QPushButton(Symbols::icon(shortcut.symbol, palette().color(QPalette::ButtonText)),
                                       shortcut.title, this);
        button->setToolTip(shortcut.tooltip);
        // The style is copied out so the lambda keeps a plain value, not a reference into the
        // local table that ends with the constructor.
        const Reframe::Style style = shortcut.style;
        connect(button, &QPushButton::clicked, this, [this, style] { emit choose(style); });
        layout->addWidget(button);
    }
}
