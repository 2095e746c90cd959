#include "core/captions/CaptionFilter.h"

namespace {

bool isTokenSpace(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

// A backslash before every special character, and before white space at
// either end, which ffmpeg's tokenizer would otherwise trim.
QString backslashed(const QString& text, QStringView specials)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool atEnd = i == 0 || i == text.size() - 1;
        if (specials.contains(c) || (atEnd && isTokenSpace(c)))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

} // namespace

namespace CaptionFilter {

QString escapedOptionValue(const QString& text)
{
    // The option list splits at ":"; the graph then splits filters and pads
    // at "[", "]", "," and ";". Both levels take "\" and "'" as quoting.
    const QString optionLevel = backslashed(text, u"\\':");
    return backslashed(optionLevel, u"\\'[],;");
}

QString chain(const QString& subtitleFile, const std::optional<QString>& fontsDirectory, const QString& input,
              const QString& output)
{
    QString statement = QLatin1Char('[') + input + QStringLiteral("]ass=filename=") + escapedOptionValue(subtitleFile);
    if (fontsDirectory)
        statement += QStringLiteral(":fontsdir=") + escapedOptionValue(*fontsDirectory);
    return statement + QLatin1Char('[') + output + QLatin1Char(']');
}

} // namespace CaptionFilter
