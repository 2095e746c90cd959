/*
 * Builds the ffmpeg filter statements of the branding stage: the logo is scaled and overlaid
 * first, then the name is drawn with drawtext. Sizes and y positions come from BrandingLayout and
 * x from the branding's column, and number turns every value into filter text. When both parts are
 * drawn, the overlay writes to the intermediate pad "brandmid", which drawtext then reads. With
 * neither part, a single null filter still joins input to output, so the rest of the graph stays
 * connected.
 */
#include "core/branding/BrandingFilter.h"

#include "core/captions/CaptionFilter.h"

#include <cmath>

namespace BrandingFilter {

namespace {

// The x of a block in its column: `frame` is the width of the picture drawn
// on, `item` the width of the drawn thing (the logo's w, the text's tw).
QString columnX(BrandingPositions::Column column, const QString& margin, const QString& frame, const QString& item)
{
    // The item and frame names are ffmpeg expression variables: overlay uses W and w, drawtext
    // uses w and tw. A centred logo gives "(W-w)/2"; a trailing one with margin 54 gives "W-w-54".
    switch (column) {
    case BrandingPositions::Column::leading:
        return margin;
    case BrandingPositions::Column::centred:
        return QStringLiteral("(%1-%2)/2").arg(frame, item);
    case BrandingPositions::Column::trailing:
        return QStringLiteral("%1-%2-").arg(frame, item) + margin;
    }
    return margin;
}

} // namespace

QString number(double value)
{
    // The integer path avoids the default 'g' format, which would write a large whole number such
    // as 1234567 in exponent form.
    if (value == std::round(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', 3);
}

QStringList chain(const Branding& branding, const BrandingLayout& layout, const QString& input,
                  const QString& output, const std::optional<QString>& logoInput,
                  const std::optional<QString>& textFile, const QString& fontFile, double startTime)
{
    if (!logoInput && !textFile)
        return {QStringLiteral("[%1]null[%2]").arg(input, output)};

    // A start of 0 adds no switch, so the stage draws on every frame; 26 gives
    // ":enable='gte(t,26)'".
    const QString timeSwitch =
        startTime > 0 ? QStringLiteral(":enable='gte(t,%1)'").arg(number(startTime)) : QString();
    const QString margin = number(layout.margin);
    const BrandingPositions::Column column = BrandingPositions::column(branding.position);
    const QString middle = QStringLiteral("brandmid");

    QStringList statements;
    if (logoInput) {
        // A width of -2 keeps the logo's aspect ratio and rounds the width to an even number.
        statements << QStringLiteral("[%1]scale=-2:%2[brandlogo]").arg(*logoInput, number(layout.logoHeight));
        const QString x = columnX(column, margin, QStringLiteral("W"), QStringLiteral("w"));
        // The block's top is computed with the text counted in, so the logo sits at the top of the
        // whole stack.
        const double y = layout.blockTop(branding.position, true, textFile.has_value());
        statements << QStringLiteral("[%1][brandlogo]overlay=x=%2:y=%3%4[%5]")
                          .arg(input, x, number(y), timeSwitch, textFile ? middle : output);
    }
    if (textFile) {
        const QString x = columnX(column, margin, QStringLiteral("w"), QStringLiteral("tw"));
        // textTop pushes the name below the logo and the spacing when a logo is drawn.
        const double y = layout.textTop(branding.position, logoInput.has_value());
        QString statement = QStringLiteral("[%1]drawtext=").arg(logoInput ? middle : input);
        // Both file paths pass through CaptionFilter::escapedOptionValue before they are joined
        // into the option string.
        if (!fontFile.isEmpty())
            statement += QStringLiteral("fontfile=") + CaptionFilter::escapedOptionValue(fontFile) + QLatin1Char(':');
        statement += QStringLiteral("textfile=") + CaptionFilter::escapedOptionValue(*textFile);
        statement += QStringLiteral(":expansion=none");
        statement += QStringLiteral(":fontsize=") + number(layout.fontSize);
        statement += QStringLiteral(":fontcolor=white");
        statement += QStringLiteral(":borderw=") + number(layout.outline);
        statement += QStringLiteral(":bordercolor=black@0.75");
        statement += QStringLiteral(":x=") + x + QStringLiteral(":y=") + number(y);
        statement += timeSwitch + QStringLiteral("[%1]").arg(output);
        statements << statement;
    }
    return statements;
}

} // namespace BrandingFilter
