// Speed of the caption text rules: censoring a long transcript, measuring
// caption words with the font files, and wrapping headlines. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_caption_text
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CensorFilter.h"
#include "core/captions/Censoring.h"
#include "core/captions/Profanity.h"
#include "core/captions/TextWrap.h"
#include "kit/CaptionFont.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include "BenchSupport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already set; this must come before the
    // QGuiApplication.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);

    // An hour of speech: 10,000 words, one in twenty a swear word.
    const QStringList vocabulary{QStringLiteral("so"),    QStringLiteral("basically"), QStringLiteral("the"),
                                 QStringLiteral("thing"), QStringLiteral("Scunthorpe"), QStringLiteral("really"),
                                 QStringLiteral("works"), QStringLiteral("classic"),    QStringLiteral("honestly"),
                                 QStringLiteral("fine"),  QStringLiteral("people"),     QStringLiteral("said"),
                                 QStringLiteral("that"),  QStringLiteral("it"),         QStringLiteral("was"),
                                 QStringLiteral("good"),  QStringLiteral("and"),        QStringLiteral("then"),
                                 QStringLiteral("we"),    QStringLiteral("Shit!")};
    // With 20 vocabulary words, "Shit!" lands on every 20th word. Words start 0.36 s apart and
    // last 0.3 s, so the 10,000 words span 3,600 s.
    QList<TranscriptWord> words;
    for (int i = 0; i < 10000; ++i)
        words.append({vocabulary[i % vocabulary.size()], i * 0.36, i * 0.36 + 0.3, 0.9});
    // A CensorList built from two lists, one holding "heck" and the other "damn".
    const CensorList list({QStringLiteral("heck")}, {QStringLiteral("damn")});

    QList<CensorSpan> spans;
    // The spans from the last of the 20 runs are kept and used for the censor statement below.
    const double spansTime = microsecondsPer(20, [&](int) { spans = Censoring::spans(words, list); });
    std::printf("mute spans of 10,000 words: %.0f us (%zu spans)\n", spansTime, size_t(spans.size()));
    // 100,000 calls that cycle through the whole vocabulary, so clean words, "Scunthorpe" and the
    // swear word are all timed.
    const double starTime = microsecondsPer(100000, [&](int i) {
        (void)Profanity::starred(vocabulary[i % vocabulary.size()], list);
    });
    std::printf("starring one word: %.2f us\n", starTime);
    // The spans are turned into a filter chain between the labels "a" and "b".
    const double filterTime = microsecondsPer(100, [&](int) {
        (void)CensorFilter::chain(spans, QStringLiteral("a"), QStringLiteral("b"));
    });
    std::printf("censor statement of %zu spans: %.0f us\n", size_t(spans.size()), filterTime);

    const CaptionMetrics metrics(CaptionStyle(), 1080, 1920);
    const auto measure = CaptionFont::measure(metrics);
    (void)measure(QStringLiteral("WARM UP"));
    // A single untimed-before call in a font not yet used, so the cost of loading that font is
    // part of the figure.
    const double firstFont = microsecondsPer(1, [&](int) {
        (void)CaptionFont::width(QStringLiteral("FIRST"), QStringLiteral("Georgia-BoldItalic"), 60);
    });
    std::printf("first measure in a font not yet used: %.0f us\n", firstFont);
    // Measures upper-cased words, cycling through the vocabulary with the warmed-up measurer.
    const double widthTime = microsecondsPer(20000, [&](int i) {
        (void)measure(vocabulary[i % vocabulary.size()].toUpper());
    });
    std::printf("measuring one caption word: %.2f us\n", widthTime);
    const double ratioTime = microsecondsPer(1000, [&](int) {
        (void)CaptionFont::lineHeightRatio(metrics.fontPostScriptName);
    });
    std::printf("line-height ratio: %.2f us\n", ratioTime);

    const QString headline = QStringLiteral("How I built a tiny app in one weekend and what it taught me about shipping");
    // The headline is wrapped to 26.
    const double wrapTime = microsecondsPer(20000, [&](int) { (void)TextWrap::balanced(headline, 26); });
    std::printf("balanced wrap of a 14-word headline: %.2f us\n", wrapTime);
    return 0;
}
