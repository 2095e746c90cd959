#include "branding/BrandingFilter.h"

#include "captions/CaptionFilter.h"

#include <cmath>

namespace BrandingFilter {

QString number(double value)
{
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

    const QString timeSwitch =
        startTime > 0 ? QStringLiteral(":enable='gte(t,%1)'").arg(number(startTime)) : QString();
    const QString margin = number(layout.margin);
    const BrandingPositions::Column column = BrandingPositions::column(branding.position);
    const QString middle = QStringLiteral("brandmid");

    QStringList statements;
    if (logoInput) {
        statements << QStringLiteral("[%1]scale=-2:%2[brandlogo]").arg(*logoInput, number(layout.logoHeight));
        QString x;
        switch (column) {
        case BrandingPositions::Column::leading:
            x = margin;
            break;
        case BrandingPositions::Column::centred:
            x = QStringLiteral("(W-w)/2");
            break;
        case BrandingPositions::Column::trailing:
            x = QStringLiteral("W-w-") + margin;
            break;
        }
        const double y = layout.blockTop(branding.position, true, textFile.has_value());
        statements << QStringLiteral("[%1][brandlogo]overlay=x=%2:y=%3%4[%5]")
                          .arg(input, x, number(y), timeSwitch, textFile ? middle : output);
    }
    if (textFile) {
        QString x;
        switch (column) {
        case BrandingPositions::Column::leading:
            x = margin;
            break;
        case BrandingPositions::Column::centred:
            x = QStringLiteral("(w-tw)/2");
            break;
        case BrandingPositions::Column::trailing:
            x = QStringLiteral("w-tw-") + margin;
            break;
        }
        const double y = layout.textTop(branding.position, logoInput.has_value());
        QString statement = QStringLiteral("[%1]drawtext=").arg(logoInput ? middle : input);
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
