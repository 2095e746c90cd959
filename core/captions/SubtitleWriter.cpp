/*
 * Assembles the whole ASS caption script: script info at the output frame's size, the Caption
 * style and an optional Headline style, the events header, the headline event, and then each cue's
 * events. document picks Placement's per-word events only when a measure callback is given and
 * words animate or get a colour block. Otherwise lineEvents writes the whole line once per spoken
 * word, or once per cue. Each number helper first passes its value through writable, so NaN and
 * infinities become finite before conversion to qint64. escaped keeps transcript text from
 * becoming tags or new lines.
 */
#include "core/captions/SubtitleWriter.h"

#include "core/captions/SubtitlePlacement.h"
#include "core/captions/SubtitleShadow.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any frame or clip, and still exact as a double.
constexpr double largestWhole = 9.0e15;

// Non-finite values cannot be written as numbers: they count as 0, or as the
// largest value kept.
double writable(double value)
{
    // NaN becomes 0 and infinities become ±9e15. This keeps later qint64 conversions in range,
    // even after timestamp multiplies by 100.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -largestWhole, largestWhole);
}

// Escapes the words in the range from to to, with to excluded, and joins them with single spaces.
// An empty range gives an empty string.
QString joinedEscaped(const QList<CaptionCue::Word>& words, qsizetype from, qsizetype to)
{
    QStringList texts;
    for (qsizetype i = from; i < to; ++i)
        texts.append(SubtitleWriter::escaped(words[i].text));
    return texts.join(QLatin1Char(' '));
}

// One event per moment showing the whole line, the words not yet spoken
// hidden and the spoken one coloured; or one event per cue.
QStringList lineEvents(const CaptionCue& cue, const CaptionStyle& style, const CaptionMetrics& metrics,
                       const std::optional<QString>& highlight)
{
    using namespace SubtitleWriter;
    // The whole line is centred on the truncated caption centre.
    const QString prefix = QStringLiteral("{\\an5\\pos(") + integerText(metrics.centerX) + QLatin1Char(',')
                           + integerText(metrics.centerY) + QStringLiteral(")}");
    // Hidden words stay in the text, so the line keeps its layout as words appear. The boxed look
    // hides only the fill colour, while the outlined look hides fill, outline and shadow alike.
    const QString hiding = metrics.hasBox ? QStringLiteral("\\1a&HFF&") : QStringLiteral("\\alpha&HFF&");
    const bool asSpoken = style.reveal == CaptionStyle::Reveal::asSpoken;

    QStringList lines;
    // Without as-spoken reveal or a highlight, nothing changes within a cue, so one event covers
    // it.
    if (!asSpoken && !highlight) {
        lines.append(dialogue(0, cue.start, cue.end, QStringLiteral("Caption"),
                           prefix + joinedEscaped(cue.words, 0, cue.words.size())));
        return lines;
    }
    const qsizetype count = cue.words.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Slices are cut as in Placement::events: the first starts at the cue start, and each ends
        // at the next word's start or the cue end.
        const double start = i == 0 ? cue.start : cue.words[i].start;
        const double end = i + 1 < count ? cue.words[i + 1].start : cue.end;
        if (!(start < end))
            continue;
        QString spoken = joinedEscaped(cue.words, 0, i);
        if (i > 0)
            spoken += QLatin1Char(' ');
        const QString word = escaped(cue.words[i].text);
        // The spoken word is coloured, then the colour is set back to white, the Caption style's
        // primary colour.
        if (highlight)
            spoken += QStringLiteral("{\\c") + *highlight + QLatin1Char('}') + word + QStringLiteral("{\\c&HFFFFFF&}");
        else
            spoken += word;
        QString text = prefix + spoken;
        const QString rest = joinedEscaped(cue.words, i + 1, count);
        if (!rest.isEmpty()) {
            // The space before the hidden words stays outside the hiding tag.
            text += asSpoken ? QStringLiteral(" {") + hiding + QLatin1Char('}') + rest : QLatin1Char(' ') + rest;
        }
        lines.append(dialogue(0, start, end, QStringLiteral("Caption"), text));
    }
    return lines;
}

} // namespace

namespace SubtitleWriter {

QString dialogue(int layer, double start, double end, const QString& styleName, const QString& text)
{
    // The fields follow the events Format line: layer, start, end, style, an empty name, zero
    // margins, an empty effect, then the text.
    return QStringLiteral("Dialogue: ") + QString::number(layer) + QLatin1Char(',') + timestamp(start)
           + QLatin1Char(',') + timestamp(end) + QLatin1Char(',') + styleName + QStringLiteral(",,0,0,0,,") + text;
}

qint64 rounded(double value)
{
    // std::round takes halves away from zero: 2.5 gives 3 and −2.5 gives −3.
    return qint64(std::round(writable(value)));
}

qint64 milliseconds(double seconds)
{
    return rounded(seconds * 1000);
}

QString integerText(double value)
{
    // Truncates towards zero: 959.9 gives 959 and −0.7 gives 0.
    return QString::number(qint64(std::trunc(writable(value))));
}

QString numberText(double value)
{
    const double kept = writable(value);
    // Whole values print without a point, so 12.0 gives "12". Others keep one decimal, so 3.14
    // gives "3.1".
    if (std::round(kept) == kept)
        return QString::number(qint64(kept));
    return QString::number(kept, 'f', 1);
}

QString timestamp(double seconds)
{
    // Whole hundredths, split into hours, minutes, seconds and hundredths. Example: 3725.456 s
    // gives 372546 hundredths, which is 1:02:05.46. Negative times clamp to 0 first.
    const qint64 c = rounded(std::max(writable(seconds), 0.0) * 100);
    return QString::asprintf("%lld:%02lld:%02lld.%02lld", static_cast<long long>(c / 360000),
                             static_cast<long long>((c / 6000) % 60), static_cast<long long>((c / 100) % 60),
                             static_cast<long long>(c % 100));
}

std::optional<QString> highlightColour(CaptionStyle::Highlight highlight)
{
    const std::optional<std::array<int, 3>> rgb = CaptionStyle::rgb(highlight);
    if (!rgb)
        return std::nullopt;
    // ASS colours list blue, green, red, so the RGB components are written in reverse.
    return QString::asprintf("&H%02X%02X%02X&", (*rgb)[2], (*rgb)[1], (*rgb)[0]);
}

QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Works per UTF-16 unit. Surrogate halves and every other character pass through unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            result += QLatin1Char('/');
            break;
        case u'{':
            result += QLatin1Char('(');
            break;
        case u'}':
            result += QLatin1Char(')');
            break;
        case u'\n':
        case u'\r':
        case 0x2028:
        case 0x2029:
            result += QLatin1Char(' ');
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString roundedRectangle(double width, double height, double radius)
{
    const qint64 w = rounded(width);
    const qint64 h = rounded(height);
    // The radius is rounded, capped at half of each rounded side and kept at or above 0. Example:
    // w 100, h 40 and radius 30 give r 20.
    const qint64 r = std::max<qint64>(std::min({rounded(radius), w / 2, h / 2}), 0);
    // Each corner's two Bézier control points sit k from the corner along its two sides.
    const qint64 k = rounded(double(r) * 0.4477);
    // Seventeen points traced clockwise from (r, 0): top edge, top-right curve, right edge,
    // bottom-right curve, bottom edge, bottom-left curve, left edge, top-left curve, and back to
    // (r, 0).
    const QList<qint64> numbers{r,     0,     w - r, 0,     w - k, 0,     w,     k,     w,     r,     w,
                                h - r, w,     h - k, w - k, h,     w - r, h,     r,     h,     k,     h,
                                0,     h - k, 0,     h - r, 0,     r,     0,     k,     k,     0,     r,
                                0};
    // The command letters come before these positions of the number list.
    const QList<std::pair<int, QChar>> commands{{0, u'm'},  {2, u'l'},  {4, u'b'},  {10, u'l'},
                                                {12, u'b'}, {18, u'l'}, {20, u'b'}, {26, u'l'},
                                                {28, u'b'}};
    QStringList tokens;
    qsizetype next = 0;
    // Each command letter is emitted just before the number at its listed index. Curves take three
    // points and lines one.
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (next < commands.size() && commands[next].first == i) {
            tokens.append(QString(commands[next].second));
            ++next;
        }
        tokens.append(QString::number(numbers[i]));
    }
    return tokens.join(QLatin1Char(' '));
}

QString document(const QList<CaptionCue>& cues, const CaptionStyle& style, const CaptionMetrics& metrics,
                 double lineHeightRatio, const std::optional<HeadlineBlock>& headline, const Measure& measure)
{
    const std::optional<QString> highlight = highlightColour(style.highlight);
    // Words cannot be placed without a measure callback, since their centres come from measured
    // widths.
    const bool placesWords =
        measure && (style.animation != CaptionStyle::Animation::none || (metrics.highlightsWithBlock && highlight));

    QString borderStyle = QStringLiteral("1");
    QString outline = QStringLiteral("0");
    QString shadow = QStringLiteral("0");
    QString backColour = QStringLiteral("&H80000000");
    // Outlined look: the style carries the outline and shadow. Boxed look with placed words: all
    // zero, since Placement draws the panel as a shape.
    if (!metrics.hasBox) {
        outline = numberText(metrics.outline);
        shadow = numberText(SubtitleShadow::width(metrics));
    } else if (!placesWords) {
        // One dark box behind the whole line, as wide as its padding.
        borderStyle = QStringLiteral("4");
        shadow = numberText(metrics.boxPadding);
        backColour = QStringLiteral("&H38000000");
    }

    // PlayRes equals the output frame, so every position and size in the script is in output
    // pixels.
    QStringList lines{
        QStringLiteral("[Script Info]"),
        QStringLiteral("ScriptType: v4.00+"),
        QStringLiteral("PlayResX: ") + integerText(metrics.width),
        QStringLiteral("PlayResY: ") + integerText(metrics.height),
        QStringLiteral("WrapStyle: 2"),
        QStringLiteral("ScaledBorderAndShadow: yes"),
        QStringLiteral("YCbCr Matrix: None"),
        QString(),
        QStringLiteral("[V4+ Styles]"),
        QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                       "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                       "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding"),
        QStringLiteral("Style: Caption,") + metrics.fontFullName + QLatin1Char(',')
            + QString::number(rounded(lineHeightRatio * metrics.fontSize))
            + QStringLiteral(",&H00FFFFFF,&H00FFFFFF,&H00000000,") + backColour + QStringLiteral(",0,0,0,0,100,100,0,0,")
            + borderStyle + QLatin1Char(',') + outline + QLatin1Char(',') + shadow + QStringLiteral(",5,0,0,0,1"),
    };
    if (headline) {
        // The Fontsize field is the line height ratio times the font size, rounded. For example,
        // 1.2 × 50 gives 60.
        lines.append(QStringLiteral("Style: Headline,") + HeadlineMetrics::fontFullName + QLatin1Char(',')
                     + QString::number(rounded(headline->lineHeightRatio * headline->metrics.fontSize))
                     + QStringLiteral(",&H00000000,&H00000000,&H00FFFFFF,&H00FFFFFF,0,0,0,0,100,100,0,0,4,0,")
                     + numberText(headline->metrics.padding) + QStringLiteral(",5,0,0,0,1"));
    }
    lines.append(QString());
    lines.append(QStringLiteral("[Events]"));
    lines.append(QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"));

    // The headline event is written only when there are lines to show and a positive duration. Its
    // lines are escaped one by one and joined with hard line breaks.
    if (headline && !headline->metrics.lines.isEmpty() && headline->duration > 0) {
        QStringList headlineLines;
        for (const QString& line : headline->metrics.lines)
            headlineLines.append(escaped(line));
        lines.append(dialogue(1, 0, headline->duration, QStringLiteral("Headline"),
                           QStringLiteral("{\\an5\\pos(") + integerText(headline->metrics.centerX) + QLatin1Char(',')
                               + integerText(headline->metrics.centerY) + QStringLiteral(")}")
                               + headlineLines.join(QStringLiteral("\\N"))));
    }

    // One Placement is built here and reused for every cue.
    std::optional<Placement> placement;
    if (placesWords)
        placement = Placement{style, metrics, highlight, lineHeightRatio, measure};
    for (const CaptionCue& cue : cues) {
        // Cues with no positive length, or with NaN times, write nothing.
        if (!(cue.start < cue.end))
            continue;
        lines += placement ? placement->events(cue) : lineEvents(cue, style, metrics, highlight);
    }
    // The script ends with a newline after its last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace SubtitleWriter
