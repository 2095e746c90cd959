// The rules applied to typed and heard text: the user's censor lists, the
// starring of swear words, line breaking and the caption script's escaping.
// The input is the extra-words setting, the allowed-words setting and a
// caption text, one per line (the text may run over several).
#include "FuzzSupport.h"

#include "core/captions/CensorList.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Profanity.h"
#include "core/captions/SubtitleWriter.h"
#include "core/captions/TextCharacters.h"
#include "core/captions/TextWrap.h"
#include "core/common/Graphemes.h"

#include <QRegularExpression>

namespace {

void checkListWords(const QString& setting)
{
    static const QRegularExpression separator(QStringLiteral("[,;\\s]"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& word : CensorList::words(setting))
        FUZZ_CHECK(!word.isEmpty() && !word.contains(separator));
}

void checkWord(const QString& word, const CensorList& list)
{
    const auto starred = Profanity::starred(word, list);
    FUZZ_CHECK(starred.has_value() == Profanity::isProfane(word, list));
    // Only whole code points are replaced, one star each.
    if (starred)
        FUZZ_CHECK(starred->toUcs4().size() == word.toUcs4().size());
    for (const auto text : CaptionStyle::allCases<CaptionStyle::CensoredText>()) {
        const CensorRule rule{text, list};
        const auto shown = rule.shown(word);
        if (!Profanity::isProfane(word, list))
            FUZZ_CHECK(shown && *shown == word);
    }
}

void checkWrap(const QString& text, int limit)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList lines = TextWrap::balanced(text, limit);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.isEmpty());
    // Every word once, in order; only the spaces between them change.
    FUZZ_CHECK(lines.join(QLatin1Char(' ')).split(space, Qt::SkipEmptyParts) == text.split(space, Qt::SkipEmptyParts));
}

void checkEscaped(const QString& text)
{
    const QString safe = SubtitleWriter::escaped(text);
    for (const QChar ch : safe) {
        FUZZ_CHECK(ch != QLatin1Char('\\') && ch != QLatin1Char('{') && ch != QLatin1Char('}'));
        FUZZ_CHECK(ch != QLatin1Char('\n') && ch != QLatin1Char('\r') && ch.unicode() != 0x2028
                   && ch.unicode() != 0x2029);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(fuzzBytes(data, size));
    const QString extra = input.section(QLatin1Char('\n'), 0, 0);
    const QString allowed = input.section(QLatin1Char('\n'), 1, 1);
    const QString text = input.section(QLatin1Char('\n'), 2);
    checkListWords(extra);
    checkListWords(allowed);
    const CensorList list(CensorList::words(extra), CensorList::words(allowed));
    FUZZ_CHECK(!list.extra.contains(QString()) && !list.allowed.contains(QString()));

    const QStringList characters = TextCharacters::characters(text);
    FUZZ_CHECK(characters.join(QString()) == text);
    FUZZ_CHECK(graphemeCount(text) == characters.size());
    for (const QString& word : TextCharacters::splitAtWhiteSpace(text))
        checkWord(word, list);
    for (const int limit : {0, 1, 7, 16, 42})
        checkWrap(text, limit);
    checkEscaped(text);
    return 0;
}
