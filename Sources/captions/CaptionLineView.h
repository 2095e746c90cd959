#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionMotion.h"
#include "core/captions/CaptionStyle.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// One caption cue drawn as a saved clip shows it: the look's font, outline
// and shadow or dark panel, the spoken word coloured or on a block, and the
// words' motion at a moment. Every length comes from the metrics in output
// pixels, multiplied by scale (points per output pixel). Used by the caption
// overlay over the picture and by the look gallery's samples.
class CaptionLineView {
public:
    CaptionLineView(CaptionCue cue, std::optional<int> activeWord, CaptionStyle style, CaptionMetrics metrics,
                    double scale, std::optional<double> time);

    // The line's size in points: one line at its natural width, with its
    // panel when the look has one.
    QSizeF size() const;
    // The rectangle of size() centred on a point.
    QRectF rect(const QPointF& centre) const;
    // How far the outline and shadow reach beyond rect(), in points.
    double spill() const;

    void paint(QPainter& painter, const QPointF& centre) const;

    // Whether the words are placed one by one rather than set as one text.
    bool placesWords() const;
    // Each word's horizontal centre and width in points, from the line's centre.
    struct Placed {
        double centre = 0;
        double width = 0;
    };
    QList<Placed> placedWords() const;
    // The pose of word i at this view's moment.
    CaptionMotion motion(int word) const;
    // Whether word i shows at all (asSpoken hides the words not yet said).
    bool isVisible(int word) const;
    // Word i's text colour.
    QColor textColour(int word) const;

    // The spoken-word colour of a highlight; none for no highlight.
    static std::optional<QColor> highlightColour(CaptionStyle::Highlight highlight);

private:
    struct Font;
    double textWidth(const QString& text) const; // output pixels
    double lineHeight() const;                   // output pixels
    void paintWhole(QPainter& painter, const QPointF& centre) const;
    void paintPlaced(QPainter& painter, const QPointF& centre) const;
    QPainterPath textPath(const QString& text, double left, double baseline) const;

    CaptionCue m_cue;
    std::optional<int> m_active;
    CaptionStyle m_style;
    CaptionMetrics m_metrics;
    double m_scale;
    std::optional<double> m_time;
    double m_lineHeightRatio;
    double m_ascentShare;
};
