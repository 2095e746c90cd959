/*
 * Wraps text on words, counting length in user-perceived characters through graphemeCount.
 * balanced first fills lines greedily to learn the line count. It then tries each narrower width,
 * from the longest word upward, and keeps the first width that gives the same count.
 */
#include "core/captions/TextWrap.h"

#include "core/common/Graphemes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Greedy fill: each word joins the current line while it fits.
QStringList fill(const QStringList& words, int limit)
{
    QStringList lines;
    QString line;
    int lineLength = 0;
    for (const QString& word : words) {
        const int length = graphemeCount(word);
        if (line.isEmpty()) {
            line = word;
            lineLength = length;
        } else if (lineLength + 1 + length <= limit) {
            line += QLatin1Char(' ') + word;
            lineLength += 1 + length;
        } else {
            lines.append(line);
            line = word;
            lineLength = length;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

namespace TextWrap {

QStringList balanced(const QString& text, int maxCharacters)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // A limit below 2 counts as 1, which puts each word on its own line.
    const int limit = maxCharacters < 2 ? 1 : maxCharacters;
    const QStringList greedy = fill(words, limit);
    if (greedy.size() < 2)
        return greedy;
    int longest = 0;
    for (const QString& word : words)
        longest = std::max(longest, graphemeCount(word));
    // When some word fills the limit, no narrower width is tried and the greedy wrap is returned.
    if (longest >= limit)
        return greedy;
    // Example with limit 11: "aaa bbb ccc dd" fills greedily to "aaa bbb ccc" and "dd". Width 6
    // gives three lines, and width 7 gives "aaa bbb" and "ccc dd", which is returned.
    for (int width = longest; width < limit; ++width) {
        QStringList candidate = fill(words, width);
        if (candidate.size() == greedy.size())
            return candidate;
    }
    return greedy;
}

} // namespace TextWrap
