/*
 * Formats numbers, flags, optionals and sizes as fixed text for the demo's log lines.
 */
#include "demo/DemoText.h"

#include <QLocale>

namespace DemoText {

QString shortest(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The suffix is skipped for text that already has a point or an exponent, and for nan and inf:
    // 300 gives "300.0", while 1e+21 stays as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n'))
        && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString optional(const std::optional<int>& value)
{
    return value ? QStringLiteral("Optional(%1)").arg(*value) : QStringLiteral("nil");
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString size(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(shortest(size.width()), shortest(size.height()));
}

} // namespace DemoText
