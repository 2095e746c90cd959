#pragma once

#include "core/captions/Headline.h"

#include <QString>
#include <QStringList>

// The headline panel in output pixels for one frame size, shared by the
// overlay on screen and the caption script so both agree.
struct HeadlineMetrics {
    static inline const QString fontPostScriptName = QStringLiteral("AvenirNext-Bold");
    static inline const QString fontFullName = QStringLiteral("Avenir Next Bold");
    static constexpr int maxLines = 4;

    double width = 0;
    double height = 0;
    double fontSize = 0;
    double padding = 0; // margin of the panel around the text
    double centerX = 0;
    double centerY = 0;
    QStringList lines;

    HeadlineMetrics() = default;
    HeadlineMetrics(const Headline& headline, double width, double height);

    // The panel's height as a fraction of the frame height, for the font's
    // line height divided by its size.
    double panelHeightFraction(double lineHeightRatio) const;

    bool operator==(const HeadlineMetrics&) const = default;
};

size_t qHash(const HeadlineMetrics& metrics, size_t seed = 0);
