// A 60 s 1080p selection exported to 1080x1920 with word-by-word captions,
// a headline and swear words muted, through the export engine and as the
// same ffmpeg command run by hand. Prints each run's time as a ratio to the
// selection's length. Run by hand:
//     ./build/bench/bench_CaptionedExport [runs]
#include "BenchSupport.h"
#include "core/export/ClipStages.h"
#include "export/ExportEngine.h"
#include "core/export/TrimCommand.h"
#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

// Words of 0.3 s with 0.1 s pauses, every twentieth a swear word.
QList<TranscriptWord> words(double from, double to)
{
    // Ten words are cycled by index. The test i % 20 == 19 replaces every twentieth word (i = 19,
    // 39, …) with the swear word, so the muting has something to act on.
    static const QStringList pool{QStringLiteral("this"), QStringLiteral("is"), QStringLiteral("the"),
                                  QStringLiteral("longest"), QStringLiteral("caption"), QStringLiteral("test"),
                                  QStringLiteral("we"), QStringLiteral("have"), QStringLiteral("made"),
                                  QStringLiteral("today")};
    QList<TranscriptWord> list;
    int i = 0;
    // Words start every 0.4 s and last 0.3 s, and a word is added only when it ends by to; 0 … 64
    // gives about 160 words.
    for (double t = from; t + 0.3 <= to; t += 0.4, ++i)
        list << TranscriptWord{i % 20 == 19 ? QStringLiteral("shit") : pool.at(i % pool.size()), t, t + 0.3, 0.9};
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Caption text is measured with the font files through Qt's font database.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-number or a value below 1 gives one run; no argument gives three.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const double inPoint = 2;
    const double outPoint = 62;
    // The selection is 2 … 62 s of the 64 s source, 60 s long; every time is also printed divided
    // by this length.
    const double length = outPoint - inPoint;

    std::printf("making a 64 s 1920x1080 source (cached after the first run)...\n");
    const QString source = benchSource1080p();
    if (source.isEmpty())
        return 1;

    const MediaClip clip = benchClip1080p(source);

    ClipDrawing drawing;
    drawing.reframe = Reframe().on(CanvasShape::portrait);
    CaptionStyle style;
    style.animation = CaptionStyle::Animation::pop;
    style.censorsSwearing = true;
    // The captions cover the whole 64 s source, which is wider than the selection.
    drawing.captions = CaptionRender{words(0, 64), style};
    drawing.headline = Headline(QStringLiteral("The longest caption test we have made today"));

    ExportEngine engine;
    // The engine takes its censor list from this callback, here a default-constructed list.
    engine.setCensorListSource([] { return CensorList(); });
    // The encoder arguments for the portrait 1080x1920 output are fetched once and reused for the
    // by-hand command, so both paths encode the same way.
    QFuture<QStringList> encoder = engine.videoEncoderArgs(QSizeF(1080, 1920));
    TestSupport::waitFor(encoder);
    std::printf("encoder: %s\n", qPrintable(encoder.result().join(QLatin1Char(' '))));

    // The same stages and command the engine builds, run by hand without it.
    QTemporaryDir scratch;
    // Built for the 1920x1080 source with the same in and out points, and with the caption text
    // measured by the caption font's measure.
    const ExportStages stages = ClipStages::build(
        drawing, {scratch.path(), QSize(1920, 1080), inPoint, outPoint, length, true}, CaptionFont::textMeasure());
    TrimCommand byHand;
    byHand.clipPath = source;
    byHand.outputPath = scratch.filePath(QStringLiteral("by-hand.mp4"));
    byHand.inPoint = inPoint;
    byHand.outPoint = outPoint;
    // The picture and sound stages are linked into a single filter graph for the one ffmpeg
    // command.
    byHand.graph = FilterGraphs::link(stages.picture, stages.sound);
    byHand.videoEncoderArgs = encoder.result();
    const QProcessEnvironment fonts = FontTable::environment();
    std::printf("graph: %lld statements, %lld characters\n", qint64(byHand.graph.statements.size()),
                qint64(byHand.graph.statements.join(QLatin1Char(';')).size()));

    QList<double> engineTimes;
    QList<double> handTimes;
    for (int run = 0; run < runs; ++run) {
        // The engine run is given 900000 ms, fifteen minutes, to finish; a failed engine run or
        // by-hand run ends the bench with 1.
        const std::optional<double> engineRun = timedExport(
            [&] {
                return engine.start(ClipExportRequest{.source = clip.exportSource(),
                                                      .inPoint = inPoint,
                                                      .outPoint = outPoint,
                                                      .precise = false,
                                                      .branding = drawing.branding,
                                                      .reframe = drawing.reframe,
                                                      .captions = drawing.captions,
                                                      .headline = drawing.headline});
            },
            900000);
        if (!engineRun)
            return 1;
        const double engineSeconds = *engineRun;

        const std::optional<double> handRun = timedFfmpeg(byHand.arguments(), byHand.outputPath, fonts);
        if (!handRun)
            return 1;
        const double handSeconds = *handRun;

        // Times are kept only from runs in which both paths succeeded.
        engineTimes << engineSeconds;
        handTimes << handSeconds;
        std::printf("run %d: engine %.2f s (%.3f x length), by hand %.2f s (%.3f x length)\n", run + 1,
                    engineSeconds, engineSeconds / length, handSeconds, handSeconds / length);
    }
    const double engineMedian = median(engineTimes);
    const double handMedian = median(handTimes);
    // A last ratio above 1 means the engine was slower: 33 s against 30 s gives 1.100.
    std::printf("median for %.0f s: engine %.2f s = %.3f x length, by hand %.2f s = %.3f x length, "
                "engine / by hand %.3f\n",
                length, engineMedian, engineMedian / length, handMedian, handMedian / length,
                engineMedian / handMedian);
    return 0;
}
