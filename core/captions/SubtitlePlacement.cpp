/*
 * Turns one caption cue into ASS event lines, with each word drawn at its own measured centre.
 * events measures every word through the measure callback and gets the gap and word centres from
 * CaptionBlockLayout. It then writes, for each word's time slice, the visible words on layer 1,
 * with the boxed look's panel and the spoken word's colour block on layer 0 beneath them. placing
 * builds each event's position, drop, fade and scale tags from an optional motion curve. size
 * scales outline and shadow along with the letters.
 */
#include "core/captions/SubtitlePlacement.h"

#include "core/captions/CaptionAnimator.h"
#include "core/captions/CaptionBlockLayout.h"
#include "core/captions/SubtitleShadow.h"

#include <algorithm>
#include <cmath>

namespace {

QString event(int layer, double start, double end, const QString& text)
{
    // Every event uses the style named Caption, which document defines in the script's style
    // section.
    return SubtitleWriter::dialogue(layer, start, end, QStringLiteral("Caption"), text);
}

// Both scale tags, with the edge scaled alike so outlines keep their weight.
QString size(double scale, const std::optional<SubtitleWriter::Placement::Edge>& edge)
{
    // For example, scale 2 with outline 3 and shadow 2 gives \fscx200\fscy200\bord6\shad4.
    const QString percent = QString::number(SubtitleWriter::rounded(100 * scale));
    QString tags = QStringLiteral("\\fscx") + percent + QStringLiteral("\\fscy") + percent;
    // With no edge, no \bord or \shad is written, so a transform cannot bring back an edge the
    // event turned off.
    if (edge) {
        tags += QStringLiteral("\\bord") + SubtitleWriter::numberText(scale * edge->outline) + QStringLiteral("\\shad")
                + SubtitleWriter::numberText(scale * edge->shadow);
    }
    return tags;
}

} // namespace

namespace SubtitleWriter {

QStringList Placement::events(const CaptionCue& cue) const
{
    using SubtitleWriter::numberText;

    // A colour block is drawn only when the metrics ask for one and a highlight colour exists.
    // Otherwise a highlight only recolours the letters.
    const std::optional<QString> blockColour = metrics.highlightsWithBlock ? highlight : std::nullopt;
    std::optional<Edge> wordEdge;
    // In the outlined look each word carries its edge so size() can scale it. The boxed look
    // leaves it out, and the letters keep the style's zero outline and shadow.
    if (!metrics.hasBox)
        wordEdge = Edge{metrics.outline, SubtitleShadow::width(metrics)};

    QList<double> widths;
    widths.reserve(cue.words.size());
    for (const CaptionCue::Word& word : cue.words)
        widths.append(measure(word.text));
    const double space = measure(QStringLiteral(" "));
    const double gap = CaptionBlockLayout::gap(space, metrics, style.animation, widths);
    const QList<double> centres = CaptionBlockLayout::centres(widths, gap, metrics.centerX);
    const qsizetype count = cue.words.size();

    QStringList lines;
    if (metrics.hasBox) {
        double sum = 0;
        for (const double width : widths)
            sum += width;
        // Example: padding 10, gap 12, widths 40, 60 and 50 give 20 + 24 + 150 = 194. With one
        // word or none, the max keeps the gap term at zero.
        const double panelWidth = 2 * metrics.boxPadding + gap * double(std::max<qsizetype>(count - 1, 0)) + sum;
        const double panelHeight = 2 * metrics.boxPadding + metrics.fontSize * lineHeightRatio;
        // The panel spans the whole cue on layer 0, centred on the caption line, as partly
        // transparent black filled in drawing mode.
        lines.append(event(0, cue.start, cue.end,
                           QStringLiteral("{\\an5\\pos(") + numberText(metrics.centerX) + QLatin1Char(',')
                               + numberText(metrics.centerY)
                               + QStringLiteral(")\\bord0\\shad0\\1c&H000000&\\1a&H38&\\p1}")
                               + rectangle(panelWidth, panelHeight) + QStringLiteral("{\\p0}")));
    }

    for (qsizetype i = 0; i < count; ++i) {
        // The first slice starts at the cue start, so the line appears with the cue. Each slice
        // ends where the next word starts, or at the cue end. Example: a cue from 1 to 4 s with
        // word starts 1.2, 2.0 and 3.1 gives slices 1–2, 2–3.1 and 3.1–4.
        const double start = i == 0 ? cue.start : cue.words[i].start;
        const double end = i + 1 < count ? cue.words[i + 1].start : cue.end;
        // Slices of zero or negative length, from equal or out-of-order word starts, are skipped.
        // The negated test also skips NaN times.
        if (!(start < end))
            continue;
        // As-spoken reveal draws words 0 to i only. Any other reveal draws every word in every
        // slice.
        const qsizetype visible = style.reveal == CaptionStyle::Reveal::asSpoken ? i + 1 : count;
        for (qsizetype j = 0; j < visible; ++j) {
            // The curve depends on both the drawn word j and the slice i. Having no curve means a
            // still position.
            const std::optional<CaptionMotionCurve> curve =
                CaptionAnimator::curve(style.animation, style.reveal, int(j), int(i));
            QString colours;
            std::optional<Edge> edge = wordEdge;
            if (j == i && blockColour) {
                const double blockWidth = std::round(2 * metrics.blockPaddingX + widths[i]);
                lines.append(event(0, start, end,
                                   QLatin1Char('{')
                                       + placing(centres[i], metrics.centerY - metrics.blockLift, curve, std::nullopt,
                                                 QString())
                                       + QStringLiteral("\\bord0\\shad0\\1c") + *blockColour + QStringLiteral("\\p1}")
                                       + roundedRectangle(blockWidth, metrics.blockHeight, metrics.blockRadius)
                                       + QStringLiteral("{\\p0}")));
                // Black letters without an edge on the block.
                colours = QStringLiteral("\\1c&H000000&\\bord0\\shad0");
                // Dropping the edge stops size() from writing \bord and \shad in scale transforms,
                // which would undo the \bord0\shad0 just set.
                edge.reset();
            } else if (j == i && highlight) {
                colours = QStringLiteral("\\1c") + *highlight;
            }
            // Words go on layer 1 so they draw above the panel and block on layer 0. Each text is
            // escaped so it cannot add tags of its own.
            lines.append(event(1, start, end,
                               QLatin1Char('{') + placing(centres[j], metrics.centerY, curve, edge, colours)
                                   + QLatin1Char('}') + escaped(cue.words[j].text)));
        }
    }
    return lines;
}

QString Placement::placing(double x, double y, const std::optional<CaptionMotionCurve>& curve,
                           const std::optional<Edge>& edge, const QString& colours) const
{
    // Without a curve: a plain centred position, then the colour tags.
    if (!curve) {
        return QStringLiteral("\\an5\\pos(") + numberText(x) + QLatin1Char(',') + numberText(y) + QLatin1Char(')')
               + colours;
    }
    QString tags = QStringLiteral("\\an5");
    // The word slides from fontSize × drop below its place (above, if drop is negative) to its
    // place, starting at the event's start. Example: fontSize 60, drop 0.5 and y 900 move it from
    // 930 to 900.
    if (curve->drop != 0 && curve->dropTime > 0) {
        tags += QStringLiteral("\\move(") + numberText(x) + QLatin1Char(',')
                + numberText(y + metrics.fontSize * curve->drop) + QLatin1Char(',') + numberText(x) + QLatin1Char(',')
                + numberText(y) + QStringLiteral(",0,") + QString::number(milliseconds(curve->dropTime))
                + QLatin1Char(')');
    } else {
        tags += QStringLiteral("\\pos(") + numberText(x) + QLatin1Char(',') + numberText(y) + QLatin1Char(')');
    }
    tags += colours;
    // The fade is a fade-in only; the fade-out time is always 0.
    if (curve->fadeTime > 0)
        tags += QStringLiteral("\\fad(") + QString::number(milliseconds(curve->fadeTime)) + QStringLiteral(",0)");
    // The first step sets the starting scale. Each later step is a transform from the previous
    // step's time to its own. Example: steps (0 s, 0.8), (0.1 s, 1.1), (0.2 s, 1.0) give
    // \t(0,100,…110…) then \t(100,200,…100…).
    if (curve->changesSize()) {
        tags += size(curve->steps.first().scale, edge);
        for (qsizetype k = 1; k < curve->steps.size(); ++k) {
            tags += QStringLiteral("\\t(") + QString::number(milliseconds(curve->steps[k - 1].time))
                    + QLatin1Char(',') + QString::number(milliseconds(curve->steps[k].time)) + QLatin1Char(',')
                    + size(curve->steps[k].scale, edge) + QLatin1Char(')');
        }
    }
    return tags;
}

QString Placement::rectangle(double width, double height)
{
    // Corners are listed clockwise from the origin. The sides are rounded to whole pixels first,
    // so truncating them drops nothing.
    const QString w = integerText(std::round(width));
    const QString h = integerText(std::round(height));
    return QStringLiteral("m 0 0 l ") + w + QStringLiteral(" 0 ") + w + QLatin1Char(' ') + h + QStringLiteral(" 0 ")
           + h;
}

} // namespace SubtitleWriter
