/*
 * Formats seconds as clock text and parses clock text back into seconds, each in plain arithmetic
 * on one value with no shared state.
 */
#include "core/library/TimeFormat.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TimeFormat {

QString clock(double seconds, bool tenths)
{
    const double scaled = seconds * 10.0;
    long long n = 0;
    // Rounding once in tenths makes 59.96 give 600 tenths and show as 1:00, not 0:59; values
    // outside long long and non-finite ones stay 0.
    if (std::isfinite(scaled) && std::fabs(scaled) < 9.2e18)
        n = std::llround(scaled);
    const long long c = n < 0 ? 0 : n;
    const long long minutes = (c % 36000) / 600;
    const long long secs = (c % 600) / 10;
    const long long tenth = c % 10;
    const long long hours = c / 36000;

    QString secondsText = QString::asprintf("%02lld", secs);
    if (tenths)
        secondsText = QString::asprintf("%02lld.%lld", secs, tenth);

    QString text;
    // 3725.4 s is 37254 tenths: hours 1, minutes 2, seconds 5, giving 1:02:05, or 1:02:05.4 with
    // tenths.
    if (c >= 36000)
        text = QString::number(hours) + QLatin1Char(':') + QString::asprintf("%02lld", minutes);
    else
        text = QString::number(minutes);
    return text + QLatin1Char(':') + secondsText;
}

std::optional<double> parse(const QString& text)
{
    // Trim spaces and tabs only: a line break makes the text no time.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar ch) { return ch == QLatin1Char(' ') || ch == QLatin1Char('\t'); };
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    // SkipEmptyParts makes "1::30" read like "1:30", giving 90.
    const QStringList parts = text.mid(begin, end - begin).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;

    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    double total = 0;
    for (const QString& part : parts) {
        if (!decimal.match(part).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double value = part.toDouble(&ok); // C locale, like strtod there
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        // Each part shifts the earlier ones up by 60: "1:30:15" gives (1*60+30)*60+15 = 5415;
        // parts are unbounded, so "1:75" gives 135.
        total = total * 60.0 + value;
    }
    // Finite parts can still overflow once multiplied, so the total is checked again.
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}

} // namespace TimeFormat
