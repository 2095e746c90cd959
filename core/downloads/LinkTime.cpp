/*
 * Reads a start time out of a video link. startSeconds gathers the non-empty "t" and "start" query
 * values in query order, then a "t=" fragment, and returns the first one that parse accepts. parse
 * takes either a plain non-negative number of seconds or digit groups, each followed by h, m or s,
 * summed in any order.
 */
#include "core/downloads/LinkTime.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace LinkTime {

std::optional<double> parse(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;

    // The number reader would skip surrounding white space; a time text
    // holds none.
    bool isNumber = false;
    const bool hasSpace = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
    // When the text has a space the number reader is not called and isNumber stays false. The text
    // then fails the unit loop, because a space is not h, m or s.
    const double number = hasSpace ? 0 : QLocale::c().toDouble(text, &isNumber);
    if (isNumber) {
        // A negative or non-finite number ("inf", "nan", "1e999") is never a time.
        if (!std::isfinite(number) || number < 0)
            return std::nullopt;
        return number;
    }

    // Lower-casing lets "2M" count as two minutes.
    const QString lower = text.toLower();
    double total = 0;
    QString digits;
    for (const QChar ch : lower) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digits.append(ch);
            continue;
        }
        double unit = 0;
        if (ch == QLatin1Char('h'))
            unit = 3600;
        else if (ch == QLatin1Char('m'))
            unit = 60;
        else if (ch == QLatin1Char('s'))
            unit = 1;
        else
            return std::nullopt;
        // A unit with no digits before it, as in "h" or "1hm", rejects the whole text.
        if (digits.isEmpty())
            return std::nullopt;
        // Each group is scaled by its unit when the unit closes it: "10s5m" gives 10 + 300 = 310.
        // Units may repeat, so "1m1m" gives 120.
        total += digits.toDouble() * unit;
        digits.clear();
    }
    // Trailing digits with no unit, as in "1m30", reject the text.
    if (!digits.isEmpty())
        return std::nullopt;
    // Very long digit groups can add up to infinity, which is refused.
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}

std::optional<double> startSeconds(const QString& link)
{
    // The link is trimmed first, and StrictMode refuses a malformed address instead of fixing it
    // up.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || link.trimmed().isEmpty())
        return std::nullopt;

    QStringList candidates;
    const QUrlQuery query(url);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        if ((item.first == QLatin1String("t") || item.first == QLatin1String("start")) && !item.second.isEmpty())
            candidates.append(item.second);
    }
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    // The fragment comes after every query value, so "?t=5#t=9" yields 5. A query value that parse
    // rejects only passes the turn to the next candidate.
    if (fragment.startsWith(QLatin1String("t=")))
        candidates.append(fragment.mid(2));

    for (const QString& candidate : candidates) {
        if (const auto seconds = parse(candidate))
            return seconds;
    }
    return std::nullopt;
}

} // namespace LinkTime
