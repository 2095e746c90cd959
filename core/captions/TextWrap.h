#pragma once

#include <QString>
#include <QStringList>

// Line breaking on words.
namespace TextWrap {

// The narrowest wrap that keeps the greedy number of lines, so lines come out
// of even length. Characters are user-perceived characters; a word longer
// than the limit stands on a line of its own.
QStringList balanced(const QString& text, int maxCharacters);

} // namespace TextWrap
