/*
 * Hands out the windows' colours as fixed values and builds the dark palette; only accent()
 * depends on state, reading the application palette each time it is called.
 */
#include "kit/Theme.h"

#include <QApplication>

namespace Theme {

QColor trim()
{
    // The same colour as yellow().
    return QColor(255, 204, 0);
}

QColor playhead()
{
    return QColor(255, 59, 48);
}

QColor stripBackground()
{
    return QColor::fromRgbF(0.13f, 0.13f, 0.13f);
}

QColor audioClip()
{
    return QColor::fromRgbF(0.11f, 0.34f, 0.25f);
}

QColor green()
{
    return QColor(52, 199, 89);
}

QColor yellow()
{
    return QColor(255, 204, 0);
}

QColor accent()
{
    // With darkPalette() set on the application this is its Highlight, (10, 132, 255); otherwise
    // it is whatever the current palette holds.
    return QApplication::palette().color(QPalette::Highlight);
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(40, 40, 42);
    const QColor base(30, 30, 32);
    const QColor text(235, 235, 235);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 60));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    // These come after the all-group colours above and override only the Disabled group of these
    // three roles.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return palette;
}

} // namespace Theme
