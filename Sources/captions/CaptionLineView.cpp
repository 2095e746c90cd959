/*
 * Measures and paints one caption line from a cue, its active word, a style and metrics, at a
 * given scale. CaptionFont gives word widths at the metric font size. placedWords turns those
 * widths into word centres relative to the line's centre, through CaptionBlockLayout when words
 * are placed one by one, or by following the plain text with its spaces otherwise. paint fills the
 * optional box, then draws either the whole line under one shared outline, or each word on its own
 * transform with motion from CaptionAnimator. Outlines and shadows are drawn from one rendered
 * layer, so overlapping strokes stay even.
 */
#include "captions/CaptionLineView.h"

#include "core/captions/CaptionAnimator.h"
#include "core/captions/CaptionBlockLayout.h"
#include "kit/CaptionFont.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Text paths are made at this pixel size and scaled, so every size draws the
// same outlines the widths were measured from.
constexpr double pathSize = 100;
// The shadow is the same edge layer drawn at half opacity.
constexpr double shadowOpacity = 0.5;
// The box behind the text gets alpha qRound(255 × 0.78) = 199.
constexpr double panelOpacity = 0.78;

// Falls back to the default font at 100 pixels with kerning off when CaptionFont has no font for
// the name.
QFont pathFont(const QString& postScriptName)
{
    if (std::optional<QFont> font = CaptionFont::font(postScriptName, pathSize))
        return *font;
    QFont font;
    font.setPixelSize(int(pathSize));
    font.setKerning(false);
    return font;
}

// The black edge of outlined text and its half-transparent drop shadow. The
// edge is every point within radius of the letters: the letters filled and
// stroked with a round pen twice as wide (what shifting copies of the text
// around a circle approximates, at a fraction of the cost). It is drawn once,
// opaque, into a layer at the painter's resolution, and that layer is laid
// down twice, so the shadow's overlaps never darken.
void paintEdge(QPainter& painter, const QPainterPath& letters, double radius, double shadow)
{
    if (letters.isEmpty())
        return;
    // Grows the letters' bounds by the stroke radius plus one pixel, so the round pen's reach fits
    // inside the layer.
    const QRectF bounds = letters.boundingRect().adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1);
    const QTransform& world = painter.worldTransform();
    // The length of the transform's x axis, so rotation does not shrink it, times the device pixel
    // ratio, and at least 0.01. For example, a 2x painter scale on a screen with ratio 2 renders
    // the layer at 4 pixels per unit.
    const double resolution = std::max(std::hypot(world.m11(), world.m12()), 0.01)
                              * (painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QSize pixels(int(std::ceil(bounds.width() * resolution)), int(std::ceil(bounds.height() * resolution)));
    // A degenerate box, such as one under a near-zero scale, draws nothing.
    if (pixels.isEmpty())
        return;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(resolution);
    layer.fill(Qt::transparent);
    {
        QPainter edge(&layer);
        edge.setRenderHint(QPainter::Antialiasing);
        edge.translate(-bounds.topLeft());
        // A pen twice the radius reaches exactly radius past each outline point.
        if (radius > 0)
            edge.setPen(QPen(Qt::black, 2 * radius, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            edge.setPen(Qt::NoPen);
        edge.setBrush(Qt::black);
        edge.drawPath(letters);
    }
    // The shadow goes down first, offset and at half the current opacity. The opaque edge goes on
    // top, and the opacity is restored in between.
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * shadowOpacity);
    painter.drawImage(bounds.topLeft() + QPointF(shadow, shadow), layer);
    painter.setOpacity(opacity);
    painter.drawImage(bounds.topLeft(), layer);
}

} // namespace

// Caches the font's line-height ratio and ascent share, which every height and baseline below
// uses.
CaptionLineView::CaptionLineView(CaptionCue cue, std::optional<int> activeWord, CaptionStyle style,
                                 CaptionMetrics metrics, double scale, std::optional<double> time)
    : m_cue(std::move(cue))
    , m_active(activeWord)
    , m_style(std::move(style))
    , m_metrics(std::move(metrics))
    , m_scale(scale)
    , m_time(time)
    , m_lineHeightRatio(CaptionFont::lineHeightRatio(m_metrics.fontPostScriptName))
    , m_ascentShare(CaptionFont::ascentShare(m_metrics.fontPostScriptName))
{
}

// Returns nullopt for a highlight with no colour, which callers treat as white text and no block.
std::optional<QColor> CaptionLineView::highlightColour(CaptionStyle::Highlight highlight)
{
    const std::optional<std::array<int, 3>> rgb = CaptionStyle::rgb(highlight);
    if (!rgb)
        return std::nullopt;
    return QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]);
}

// Words are laid out one by one whenever they animate or the active word gets a block.
bool CaptionLineView::placesWords() const
{
    return m_style.animation != CaptionStyle::Animation::none || m_metrics.highlightsWithBlock;
}

double CaptionLineView::textWidth(const QString& text) const
{
    return CaptionFont::width(text, m_metrics.fontPostScriptName, m_metrics.fontSize);
}

double CaptionLineView::lineHeight() const
{
    return m_metrics.fontSize * m_lineHeightRatio;
}

QList<CaptionLineView::Placed> CaptionLineView::placedWords() const
{
    QList<double> widths;
    for (const CaptionCue::Word& word : m_cue.words)
        widths.append(textWidth(word.text));
    QList<Placed> placed;
    if (placesWords()) {
        // CaptionBlockLayout works out the gap from the width of a space, the metrics, the
        // animation and the word widths.
        const double gap =
            CaptionBlockLayout::gap(textWidth(QStringLiteral(" ")), m_metrics, m_style.animation, widths);
        // Centres are relative to 0, the line's centre, and are then scaled.
        const QList<double> centres = CaptionBlockLayout::centres(widths, gap, 0);
        for (qsizetype i = 0; i < widths.size(); ++i)
            placed.append({centres[i] * m_scale, widths[i] * m_scale});
        return placed;
    }
    // One text: each word follows the space before it.
    const double total = textWidth(m_cue.text());
    double left = -total / 2;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i > 0)
            left += textWidth(QStringLiteral(" "));
        placed.append({(left + widths[i] / 2) * m_scale, widths[i] * m_scale});
        left += widths[i];
    }
    return placed;
}

QSizeF CaptionLineView::size() const
{
    double width = 0;
    if (placesWords()) {
        QList<double> widths;
        for (const CaptionCue::Word& word : m_cue.words)
            widths.append(textWidth(word.text));
        const double gap =
            CaptionBlockLayout::gap(textWidth(QStringLiteral(" ")), m_metrics, m_style.animation, widths);
        width = CaptionBlockLayout::lineWidth(widths, gap);
    } else if (!m_cue.words.isEmpty()) {
        width = textWidth(m_cue.text());
    }
    // A box adds its padding on both sides. A line with no words is then as wide as the padding
    // alone.
    const double padding = m_metrics.hasBox ? 2 * m_metrics.boxPadding : 0;
    return {(width + padding) * m_scale, (lineHeight() + padding) * m_scale};
}

QRectF CaptionLineView::rect(const QPointF& centre) const
{
    const QSizeF s = size();
    return {centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height()};
}

// How far the drawing can reach past rect() when there is no box: the outline, the shadow offset,
// and the growth of an enlarged word. For example, outline 4 and font size 50, if grown were 1.1,
// give 4 + 2 + 5 = 11, times the scale.
double CaptionLineView::spill() const
{
    if (m_metrics.hasBox)
        return 0;
    const double grown = CaptionAnimator::grown;
    return (m_metrics.outline + std::ceil(m_metrics.fontSize * 0.04) + m_metrics.fontSize * (grown - 1)) * m_scale;
}

// With reveal together, every word shows. Otherwise only the words up to the active one show, and
// none show without an active word.
bool CaptionLineView::isVisible(int word) const
{
    if (m_style.reveal == CaptionStyle::Reveal::together)
        return true;
    return m_active && word <= *m_active;
}

// The active word takes the highlight colour, or white when the highlight has none.
QColor CaptionLineView::textColour(int word) const
{
    if (m_active && word == *m_active)
        return highlightColour(m_style.highlight).value_or(QColor(Qt::white));
    return QColor(Qt::white);
}

// With a time, the animator gives the live pose. Without one, the active word's curve is read at
// infinite time, keeping only that end pose's scale with 0 and 1 for the rest, so a still frame
// still shows the active word's final size.
CaptionMotion CaptionLineView::motion(int word) const
{
    if (m_time)
        return CaptionAnimator::motion(m_style.animation, m_style.reveal, m_cue, word, *m_time);
    if (!m_active)
        return CaptionMotion::settled();
    const std::optional<CaptionMotionCurve> curve =
        CaptionAnimator::curve(m_style.animation, m_style.reveal, word, *m_active);
    if (!curve)
        return CaptionMotion::settled();
    const CaptionMotion held = curve->motion(std::numeric_limits<double>::infinity());
    return {held.scale, 0, 1};
}

// The path is built at 100 pixels and then scaled. For example, font size 40 at scale 0.5 gives k
// = 0.2, and the result is moved so its origin sits at left and baseline.
QPainterPath CaptionLineView::textPath(const QString& text, double left, double baseline) const
{
    QPainterPath path;
    path.addText(0, 0, pathFont(m_metrics.fontPostScriptName), text);
    const double k = m_metrics.fontSize * m_scale / pathSize;
    return QTransform(k, 0, 0, k, left, baseline).map(path);
}

void CaptionLineView::paint(QPainter& painter, const QPointF& centre) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_metrics.hasBox)
        painter.fillRect(rect(centre), QColor(0, 0, 0, qRound(255 * panelOpacity)));
    if (placesWords())
        paintPlaced(painter, centre);
    else
        paintWhole(painter, centre);
    painter.restore();
}

// The baseline sits ascentShare of the line height below the line's top.
void CaptionLineView::paintWhole(QPainter& painter, const QPointF& centre) const
{
    const double height = lineHeight() * m_scale;
    const double baseline = centre.y() - height / 2 + m_ascentShare * height;
    const QList<Placed> placed = placedWords();
    QList<QPainterPath> words;
    QList<QPainterPath> silhouette;
    for (qsizetype i = 0; i < m_cue.words.size(); ++i) {
        const QPainterPath path =
            textPath(m_cue.words[i].text, centre.x() + placed[i].centre - placed[i].width / 2, baseline);
        words.append(path);
        if (isVisible(int(i)))
            silhouette.append(path);
    }
    // Hidden words are left out of the merged silhouette, so no outline shows where they will
    // appear.
    if (!m_metrics.hasBox) {
        QPainterPath letters;
        for (const QPainterPath& path : std::as_const(silhouette))
            letters.addPath(path);
        paintEdge(painter, letters, m_metrics.outline * m_scale, std::ceil(m_metrics.fontSize * 0.04) * m_scale);
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (isVisible(int(i)))
            painter.fillPath(words[i], textColour(int(i)));
    }
}

void CaptionLineView::paintPlaced(QPainter& painter, const QPointF& centre) const
{
    // A block colour exists only when the metrics ask for a block and the highlight has a colour.
    const std::optional<QColor> block =
        m_metrics.highlightsWithBlock ? highlightColour(m_style.highlight) : std::nullopt;
    const double height = lineHeight() * m_scale;
    // The baseline is relative to each word's own origin, because the painter is moved to the
    // word's centre.
    const double baseline = -height / 2 + m_ascentShare * height;
    const double s = std::ceil(m_metrics.fontSize * 0.04) * m_scale;
    const double r = m_metrics.outline * m_scale;
    const QList<Placed> placed = placedWords();
    for (qsizetype i = 0; i < m_cue.words.size(); ++i) {
        if (!isVisible(int(i)))
            continue; // keeps its place, shows nothing
        const CaptionMotion pose = motion(int(i));
        const bool active = m_active && i == *m_active;
        painter.save();
        // The drop is in font-size units, so a drop of 0.2 at font size 50 and scale 1 moves the
        // word 10 down.
        painter.translate(centre.x() + placed[i].centre, centre.y() + pose.drop * m_metrics.fontSize * m_scale);
        painter.scale(pose.scale, pose.scale);
        painter.setOpacity(pose.opacity);
        const QPainterPath text = textPath(m_cue.words[i].text, -placed[i].width / 2, baseline);
        if (active && block) {
            // The padding on both sides plus the unscaled word width is rounded, then scaled. For
            // example, padding 8 and a width of 41.6 at scale 0.5 give round(57.6) = 58, so 29.
            const double width = m_scale * std::round(2 * m_metrics.blockPaddingX + placed[i].width / m_scale);
            const double blockHeight = m_metrics.blockHeight * m_scale;
            const double radius = m_metrics.blockRadius * m_scale;
            // The block is centred on the word, then raised by blockLift.
            const QRectF area(-width / 2, -blockHeight / 2 - m_metrics.blockLift * m_scale, width, blockHeight);
            QPainterPath shape;
            shape.addRoundedRect(area, radius, radius);
            painter.fillPath(shape, *block);
            // On a block, the text is plain black with no edge or shadow.
            painter.fillPath(text, Qt::black);
        } else {
            if (!m_metrics.hasBox)
                paintEdge(painter, text, r, s);
            painter.fillPath(text, textColour(int(i)));
        }
        painter.restore();
    }
}
