#include "demo/DemoText.h"

#include <cmath>

namespace DemoText {

namespace {

QString decimal(double value)
{
    if (std::isfinite(value) && value == std::trunc(value))
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

} // namespace

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString seconds(double value)
{
    return QString::asprintf("%.2f", value);
}

QString size(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(decimal(size.width()), decimal(size.height()));
}

} // namespace DemoText
