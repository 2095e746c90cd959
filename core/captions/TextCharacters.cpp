/*
 * Splits text into grapheme clusters with QTextBoundaryFinder and classifies characters by the
 * Unicode general category of a single code point. characters and count walk the same boundaries;
 * count only tallies them instead of building strings. splitAtWhiteSpace combines the two: it
 * walks the clusters and treats any cluster whose first code point is white space as a separator.
 */
#include "core/captions/TextCharacters.h"

#include <QTextBoundaryFinder>

namespace TextCharacters {

QStringList characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // Each boundary closes the cluster that began at the previous boundary. The to > from guard
    // skips the empty span at the start. Empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype to = finder.position();
        if (to > from)
            result.append(text.mid(from, to - from));
        from = to;
    }
    return result;
}

qsizetype count(const QString& text)
{
    qsizetype n = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > from)
            ++n;
        from = finder.position();
    }
    return n;
}

char32_t firstCodePoint(const QString& character)
{
    // Empty text gives code point 0.
    if (character.isEmpty())
        return 0;
    const QChar first = character.at(0);
    // A valid surrogate pair is combined into one code point. A lone surrogate is returned as its
    // own unit.
    if (first.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, character.at(1));
    return first.unicode();
}

bool isWhiteSpace(char32_t codePoint)
{
    // QChar::isSpace is the White_Space property: the separators plus tab to carriage return and NEL.
    return QChar::isSpace(codePoint);
}

bool isPunctuation(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

bool isSymbol(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

bool isLetterMarkOrDigit(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QStringList splitAtWhiteSpace(const QString& text)
{
    QStringList pieces;
    QString current;
    // A whole cluster that begins with white space is a separator, even if a mark follows it. Runs
    // of separators and leading or trailing ones add no empty pieces.
    for (const QString& character : characters(text)) {
        if (isWhiteSpace(firstCodePoint(character))) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current += character;
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

} // namespace TextCharacters
