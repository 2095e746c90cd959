// Speed of turning an hour of transcript into caption cues and a caption
// script, line by line and word by word. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_caption_script
#include "BenchSupport.h"
#include "core/captions/CaptionAnimator.h"
#include "core/captions/CaptionBuilder.h"
#include "core/captions/SubtitleWriter.h"
#include "kit/CaptionFont.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already set; this must come before the
    // QGuiApplication.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);

    // An hour of speech: 10,000 words, a sentence every twelve words, a pause every forty.
    const QStringList vocabulary{QStringLiteral("so"),     QStringLiteral("basically"), QStringLiteral("the"),
                                 QStringLiteral("thing"),  QStringLiteral("really"),    QStringLiteral("works,"),
                                 QStringLiteral("people"), QStringLiteral("said"),      QStringLiteral("that"),
                                 QStringLiteral("it"),     QStringLiteral("was"),       QStringLiteral("good")};
    QList<TranscriptWord> words;
    double time = 0;
    // Each word lasts 0.3 s. Every 12th word ends a sentence with a full stop, and after every
    // 40th word the step is 1.2 s instead of 0.36 s. That makes 250 long steps and 9,750 short
    // ones, so time ends at 300 + 3,510 = 3,810 s.
    for (int i = 0; i < 10000; ++i) {
        QString text = vocabulary[i % vocabulary.size()];
        if (i % 12 == 11)
            text += QLatin1Char('.');
        words.append({text, time, time + 0.3, 0.9});
        time += i % 40 == 39 ? 1.2 : 0.36;
    }

    const CaptionStyle lineStyle;
    CaptionStyle placedStyle;
    placedStyle.look = CaptionStyle::Look::block;
    placedStyle.animation = CaptionStyle::Animation::pop;
    const CaptionMetrics lineMetrics(lineStyle, 1080, 1920);
    const CaptionMetrics placedMetrics(placedStyle, 1080, 1920);
    // Starred censoring with an empty CensorList; this is the "censoring on" case in the printout.
    const CensorRule rule{CaptionStyle::CensoredText::starred, CensorList()};

    QList<CaptionCue> cues;
    const double cueTime = millisecondsPer(20, [&](int) {
        // The cues cover the whole span from 0 to the end time reached by the loop; the result of
        // the last run is kept for the script timings.
        cues = CaptionBuilder::cues(words, 0, time, 0, lineMetrics, rule);
    });
    std::printf("cues of 10,000 words (censoring on): %.2f ms (%zu cues)\n", cueTime, size_t(cues.size()));

    QString script;
    const double lineTime = millisecondsPer(20, [&](int) {
        script = SubtitleWriter::document(cues, lineStyle, lineMetrics, 1.25, std::nullopt, {});
    });
    std::printf("script of those cues, one event per moment: %.2f ms (%lld KiB)\n", lineTime,
                static_cast<long long>(script.toUtf8().size() / 1024));

    // One measurement before timing, so the first font use is not part of the placed-script
    // figure.
    const auto measure = CaptionFont::measure(placedMetrics);
    (void)measure(QStringLiteral("WARM UP"));
    // The placed cues are built once, outside the timing, so only the script writing is measured.
    const QList<CaptionCue> placedCues = CaptionBuilder::cues(words, 0, time, 0, placedMetrics, rule);
    const double placedTime = millisecondsPer(5, [&](int) {
        script = SubtitleWriter::document(placedCues, placedStyle, placedMetrics, 1.25, std::nullopt, measure);
    });
    std::printf("script placed word by word (block look, pop, measured): %.2f ms (%lld KiB)\n", placedTime,
                static_cast<long long>(script.toUtf8().size() / 1024));

    // sink adds up every scale so the results are used; it is printed only as 1 or 0.
    double sink = 0;
    const double poseTime = millisecondsPer(1, [&](int) {
        for (int i = 0; i < 100000; ++i) {
            // Cycles through the cues and their words, at offsets of 0 to 0.95 s after each cue's
            // start in 0.05 s steps.
            const CaptionCue& cue = cues[i % cues.size()];
            sink += CaptionAnimator::motion(CaptionStyle::Animation::grow, CaptionStyle::Reveal::asSpoken, cue,
                                            i % int(cue.words.size()), cue.start + 0.05 * (i % 20))
                        .scale;
        }
    });
    // One timed call covers 100,000 poses, so multiplying by 1000 and dividing by 100,000 gives
    // microseconds per pose: 5 ms becomes 0.05 us.
    std::printf("one word's pose: %.3f us (%g)\n", poseTime * 1000 / 100000, sink > 0 ? 1.0 : 0.0);
    return 0;
}
