/*
 * Reads the demo section from text and fits it to a video's length, throwing DemoError when it
 * cannot be fitted.
 */
#include "demo/ReplaySection.h"

#include "demo/DemoError.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>

std::optional<ReplaySection> ReplaySection::parse(const QString& text)
{
    QList<double> numbers;
    // With empty parts skipped, "3,,7" gives 3 and 7, and so a valid section.
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok && std::isfinite(number))
            numbers.append(number);
    }
    // One number, or three or more, gives no section rather than an error.
    if (numbers.size() != 2)
        return std::nullopt;
    return ReplaySection{numbers[0], numbers[1]};
}

ReplaySection ReplaySection::fitted(double length) const
{
    if (!(length > 0))
        throw DemoError(QStringLiteral("a section needs the video's length, and these details give none"));
    // Ordered, then clamped: in 30 and out 10 on a 20 s video gives 10–20.
    ReplaySection section{std::clamp(std::min(in, out), 0.0, length), std::clamp(std::max(in, out), 0.0, length)};
    // In 25 and out 30 on a 20 s video clamp to 20–20 and throw, as any section wholly outside the
    // video does.
    if (!(section.out > section.in))
        throw DemoError(QStringLiteral("the section %1–%2 s lies outside the video's %3 s")
                            .arg(std::min(in, out))
                            .arg(std::max(in, out))
                            .arg(length));
    return section;
}
