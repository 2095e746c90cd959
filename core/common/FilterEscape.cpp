/*
 * Escapes text for an ffmpeg filter graph: escaped makes one pass, and optionValue runs it twice,
 * first at the option level and then at the graph level.
 */
#include "common/FilterEscape.h"

namespace FilterEscape {

QString escaped(const QString& text, const QString& specials)
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar character : text) {
        if (specials.contains(character) || character.isSpace())
            result += QLatin1Char('\\');
        result += character;
    }
    return result;
}

QString optionValue(const QString& value)
{
    // The inner pass must come first so the outer pass escapes its backslashes too: "a:b" becomes
    // "a\:b", then "a\\:b".
    return escaped(escaped(value, QStringLiteral("\\':")), QStringLiteral("\\'[],;"));
}

} // namespace FilterEscape
