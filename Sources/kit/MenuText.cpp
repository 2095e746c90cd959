#include "kit/MenuText.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

QString flattened(QString text)
{
    for (QChar& character : text)
        if (character == QLatin1Char('\t') || character == QLatin1Char('\n') || character == QLatin1Char('\r')
            || character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            character = QLatin1Char(' ');
    return text;
}

} // namespace

namespace MenuText {

QString escaped(const QString& title)
{
    return flattened(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shortened(const QString& title, const QFont& font, int widthPx)
{
    return QFontMetrics(font).elidedText(flattened(title), Qt::ElideMiddle, std::max(0, widthPx));
}

QString fromTitle(const QString& title, const QFont& font, int widthPx)
{
    // Shortened before escaping, so the doubled "&" neither counts towards
    // the width nor is cut in two.
    return escaped(shortened(title, font, widthPx));
}

} // namespace MenuText
