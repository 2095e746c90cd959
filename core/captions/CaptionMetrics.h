#pragma once

#include "core/captions/CaptionStyle.h"

#include <QString>

// The pixel geometry of captions for one style and one frame size, shared by
// the preview on screen and the export so both place text alike.
struct CaptionMetrics {
    double width = 0;
    double height = 0;
    double fontSize = 0;
    double outline = 0;
    double boxPadding = 0;
    double centerX = 0;
    double centerY = 0;
    bool uppercase = false;
    bool hasBox = false;
    bool highlightsWithBlock = false;
    double blockPaddingX = 0; // room beside the spoken word on its colour block
    double blockHeight = 0;
    double blockRadius = 0;
    double blockLift = 0;     // how far the block is raised
    double blockExtraGap = 0; // added between words when blocks are drawn
    QString fontPostScriptName;
    QString fontFullName;
    int maxWordsPerCue = 0;
    int maxCharactersPerCue = 0;
    bool dropsPunctuation = false;

    CaptionMetrics() = default;
    CaptionMetrics(const CaptionStyle& style, double width, double height);

    // The share of the frame height one caption line takes, for the font's
    // line height divided by its size.
    double heightFraction(double lineHeightRatio) const;

    bool operator==(const CaptionMetrics&) const = default;
};

size_t qHash(const CaptionMetrics& metrics, size_t seed = 0);
