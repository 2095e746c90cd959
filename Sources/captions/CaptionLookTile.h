#pragma once

#include "core/captions/CaptionStyle.h"

#include <QAbstractButton>

// One sample of a caption look in the user's own settings: "Like this",
// with "this" spoken, over a dark swatch, and the look's name below. A click
// anywhere on it chooses the look (the gallery does the choosing).
class CaptionLookTile : public QAbstractButton {
    Q_OBJECT
public:
    CaptionLookTile(CaptionStyle::Look look, const CaptionStyle& style, bool isSelected, QWidget* parent = nullptr);

    void set(const CaptionStyle& style, bool isSelected);
    CaptionStyle::Look look() const { return m_look; }
    bool isSelected() const { return m_selected; }

    // The style the sample is drawn in: the user's, in this look, at medium
    // size, all words at once, the look's own word count.
    static CaptionStyle sampleStyle(const CaptionStyle& style, CaptionStyle::Look look);
    // Points per output pixel: a fifth of the full font, kept between 11 and 15 points.
    static double sampleScale(double fontSize);

    static constexpr int swatchHeight = 44;
    static constexpr int minimumWidth = 104;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click chooses; only the style says which tile is selected.
    void nextCheckState() override {}

private:
    QFont nameFont() const;

    CaptionStyle::Look m_look;
    CaptionStyle m_style;
    bool m_selected = false;
};
