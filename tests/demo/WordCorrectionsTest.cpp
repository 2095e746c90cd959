// Find-and-replace over the word-fixing lines: a replacement that changes the
// number of words must not make later ones land on the wrong words.
#include "demo/WordCorrections.h"

#include <gtest/gtest.h>

namespace {

// Words a quarter second apart with no long pauses: lines of eight words.
QList<TranscriptWord> spoken(const QString& text)
{
    QList<TranscriptWord> words;
    double at = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        words.append({word, at, at + 0.2, 0.9});
        at += 0.25;
    }
    return words;
}

QString applied(const QString& text, double end, const QString& from, const QString& to)
{
    QList<TranscriptWord> words = spoken(text);
    for (const WordCorrections::Replacement& change : WordCorrections::replacements(words, end, from, to)) {
        // Each range is taken in the words as the earlier replacements left them.
        QStringList there;
        for (qsizetype i = change.range.lower; i < change.range.upper; ++i)
            there << words[i].text;
        EXPECT_EQ(there.join(QLatin1Char(' ')), change.text);
        words = TranscriptEditing::replacing(words, change.range, change.replacement);
    }
    QStringList texts;
    for (const TranscriptWord& word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

TEST(WordCorrections, LaterLinesAreFoundAfterTheWordsMoved)
{
    // Lines of eight: "teh" in the first, the second and the third.
    const QString text = QStringLiteral("one teh two three four five six seven "
                                        "eight nine teh ten eleven twelve thirteen fourteen "
                                        "fifteen teh sixteen");
    const struct {
        const char* name;
        QString from;
        QString to;
        double end;
        QString expected;
    } cases[] = {
        {"one word for one", QStringLiteral("teh"), QStringLiteral("the"), 100,
         QStringLiteral("one the two three four five six seven eight nine the ten eleven twelve thirteen fourteen "
                        "fifteen the sixteen")},
        {"more words", QStringLiteral("teh"), QStringLiteral("the big"), 100,
         QStringLiteral("one the big two three four five six seven eight nine the big ten eleven twelve thirteen "
                        "fourteen fifteen the big sixteen")},
        {"fewer words", QStringLiteral("teh two"), QStringLiteral("to"), 100,
         QStringLiteral("one to three four five six seven eight nine teh ten eleven twelve thirteen fourteen "
                        "fifteen teh sixteen")},
        {"a replacement holding the text it replaces", QStringLiteral("teh"), QStringLiteral("teh teh"), 100,
         QStringLiteral("one teh teh two three four five six seven eight nine teh teh ten eleven twelve thirteen "
                        "fourteen fifteen teh teh sixteen")},
        {"dropped words", QStringLiteral("teh"), QStringLiteral(" "), 100,
         QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                        "sixteen")},
        // The third line starts at 4 s: past the end, it stays as heard.
        {"only up to the end", QStringLiteral("teh"), QStringLiteral("the"), 3.9,
         QStringLiteral("one the two three four five six seven eight nine the ten eleven twelve thirteen "
                        "fourteen fifteen teh sixteen")},
        {"nothing to find", QStringLiteral("xyz"), QStringLiteral("abc"), 100, text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applied(text, c.end, c.from, c.to), c.expected);
    }
}

} // namespace
