/*
 * Builds the ffmpeg audio filter statement that mutes censored spans: chain() cuts the sound into
 * small frames and applies volumeExpression() to each, with Censoring::fade as the ramp length.
 */
#include "core/captions/CensorFilter.h"

#include "core/captions/Censoring.h"

namespace {

// Three decimals with a full stop, whatever the locale.
QString seconds(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

namespace CensorFilter {

QString volumeExpression(const QList<CensorSpan>& spans, double fadeSeconds)
{
    const QString fade = seconds(fadeSeconds);
    QStringList terms;
    for (const CensorSpan& span : spans) {
        // Each term is a trapezoid: 0 before start−fade, 1 from start to end, 0 after end+fade.
        // For example, span 1.000–2.000 with fade 0.020 gives a term of 0.5 at t=0.990.
        // Subtracting the sum from 1 and flooring at 0 keeps overlapping spans silent rather than
        // negative.
        terms.append(QStringLiteral("clip((t-") + seconds(span.start - fadeSeconds) + QStringLiteral(")/") + fade
                     + QStringLiteral(",0,1)*clip((") + seconds(span.end + fadeSeconds) + QStringLiteral("-t)/")
                     + fade + QStringLiteral(",0,1)"));
    }
    return QStringLiteral("max(0,1-(") + terms.join(QLatin1Char('+')) + QStringLiteral("))");
}

QStringList chain(const QList<CensorSpan>& spans, const QString& input, const QString& output)
{
    if (spans.isEmpty())
        return {};
    // 256-sample frames, each evaluated once: t is the frame's time.
    return {QStringLiteral("[") + input + QStringLiteral("]asetnsamples=n=256:p=0,volume=volume='")
            + volumeExpression(spans, Censoring::fade) + QStringLiteral("':eval=frame[") + output
            + QStringLiteral("]")};
}

} // namespace CensorFilter
