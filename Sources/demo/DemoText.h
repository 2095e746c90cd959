#pragma once

#include <QSizeF>
#include <QString>

// How the demo's log lines write their values, the same in every step.
namespace DemoText {

// "true" or "false".
QString flag(bool value);
// Seconds, shares and other fractions with two decimals: "2.90".
QString seconds(double value);
// A size as "(1080.0, 1920.0)": every number with at least one decimal.
QString size(const QSizeF& size);

} // namespace DemoText
