#pragma once

#include <QLocale>
#include <QSizeF>
#include <QString>

#include <optional>

// The number forms of the demo's log lines.
namespace DemoText {

// Seconds and times: two decimals.
inline QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

// A plain number in its shortest form (0.3, 300).
inline QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A rate or size as the shortest decimal that reads back to the same value,
// with ".0" on whole numbers (1.0, 0.0, 1080.0).
QString shortest(double value);

// An optional whole number: "Optional(1080)", or "nil" for none.
QString optional(const std::optional<int>& value);

// A flag: "true" or "false".
QString flag(bool value);

// A size as "(1080.0, 1920.0)", each side as shortest() writes it.
QString size(const QSizeF& size);

} // namespace DemoText
