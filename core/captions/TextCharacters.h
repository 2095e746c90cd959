#pragma once

#include <QString>
#include <QStringList>

// Characters as a reader sees them (grapheme clusters) and the Unicode classes
// the transcript rules decide by, each judged by a character's first code point.
namespace TextCharacters {

QStringList characters(const QString& text);
qsizetype count(const QString& text);

char32_t firstCodePoint(const QString& character);
bool isWhiteSpace(char32_t codePoint);          // the White_Space property
bool isPunctuation(char32_t codePoint);         // general category P*
bool isSymbol(char32_t codePoint);              // general category S*
bool isLetterMarkOrDigit(char32_t codePoint);   // general categories L*, M*, N*

// The text split at white-space characters, empty pieces dropped.
QStringList splitAtWhiteSpace(const QString& text);

} // namespace TextCharacters
