// The main job from launch to a saved vertical captioned clip, through the
// real start-up, Quick Cut model and engines: a 30 s 1920x1080 clip of a face
// photograph over a moving picture, with espeak-ng speaking, is opened in
// Quick Cut (as the file manager's "Quick Cut" asks) with the vertical fill
// and automatic captions remembered; once the face is framed and the captions
// are heard it is saved. Each step's time is printed beside the same ffmpeg
// crop/scale/encode run by hand, with and without the caption filter, on two
// cores and on all cores, with the load average beside every run.
//
// Every run is a process of its own with a fresh home; the cache folder is
// shared, so the first run is a first launch and the others are later ones.
//
//     ./build/bench/bench_QuickCutHeadline [runs per core setting=2] [--two CPUS|none] [--all CPUS|none]
//
// CPUS is a list such as 6,7 or 0-5; "none" leaves that setting out. The
// defaults are 0,1 and every core; SNAPKEEL_BENCH_TWO_CORES and
// SNAPKEEL_BENCH_ALL_CORES say the same. "gap" is the longest time the main
// thread's event loop went without a turn, and when that gap ended.
#include "BenchSupport.h"
#include "TestSupport.h"

#include "captions/CaptionController.h"
#include "core/export/ClipStages.h"
#include "export/ExportEngine.h"
#include "core/export/TrimCommand.h"
#include "core/export/VideoEncoder.h"
#include "library/ClipLibrary.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutPreferences.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"
#include "shell/AppDelegate.h"
#include "shell/SingleInstance.h"
#include "kit/CaptionFont.h"
#include "kit/CensorSettings.h"
#include "kit/FontTable.h"
#include "kit/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace {

// espeak-ng speaks this text into the clip's sound, so it is what the automatic captions are
// expected to hear.
const QString speechText = QStringLiteral(
    "Good morning everyone, and welcome back to the channel. Today I want to talk about something that changed the "
    "way I work. For years I spent my evenings cutting long recordings into short pieces by hand, and it took "
    "forever. Then I started keeping a simple routine. First I pick the moment people watched the most. Then I frame "
    "my face for a phone screen, and I let the computer write the captions while I make a cup of tea. By the time "
    "the kettle is done, the clip is ready to share. Try it this week and tell me how it went.");

// espeak-ng's voice over a face photograph on a moving test picture, 30 s.
QString talkingClip()
{
    // The WAV file is kept in the build's test cache folder and made only if it is absent, so
    // later runs skip espeak-ng.
    const QString folder = QStringLiteral(SNAPKEEL_TEST_CACHE_DIR);
    QDir().mkpath(folder);
    const QString voice = folder + QStringLiteral("/bench-talk-30s.wav");
    if (!QFile::exists(voice)) {
        // espeak-ng's -s sets the speaking rate in words per minute, and -w writes the voice to a
        // WAV file instead of playing it.
        const ProcessResult spoken = ChildProcess::run(
            QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                          QStringLiteral("150"), QStringLiteral("-w"), voice, speechText});
        // An empty path tells main that the clip could not be made.
        if (!spoken.succeeded())
            return {};
    }
    // The photo spans x 1150–1750 and y 260–860. apad pads the speech with silence, so the sound
    // track lasts the full 30 s set by -t. The sound is resampled to 48000 Hz.
    return TestSupport::makeMedia(
        QStringLiteral("bench-talk-30s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=30"), QStringLiteral("-loop"), QStringLiteral("1"),
         QStringLiteral("-i"), TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg")),
         QStringLiteral("-i"), voice, QStringLiteral("-filter_complex"),
         QStringLiteral("[1:v]scale=600:600[photo];[0:v][photo]overlay=1150:260,format=yuv420p[v];"
                        "[2:a]apad,aresample=48000[a]"),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("[a]"),
         QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac")});
}

// "6,7" or "0-5,7" as CPU numbers.
QList<int> cpuList(const QString& cpus)
{
    // For example, "0-5,7" gives 0, 1, 2, 3, 4, 5, 7. An item that is not a number reads as 0, a
    // reversed range such as "5-3" adds nothing, and an empty string gives an empty list.
    QList<int> list;
    for (const QString& item : cpus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int first = item.section(QLatin1Char('-'), 0, 0).toInt();
        const int last = item.contains(QLatin1Char('-')) ? item.section(QLatin1Char('-'), 1, 1).toInt() : first;
        for (int cpu = first; cpu <= last; ++cpu)
            list << cpu;
    }
    return list;
}

bool pinTo(const QString& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpuList(cpus))
        CPU_SET(cpu, &set);
    // pid 0 means the calling thread. Because this runs in main before QApplication exists, the
    // threads started later inherit the mask. An empty set makes the call fail, so the child exits
    // with 1.
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

double secondsSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e9; }

// The longest wait between two turns of the main thread's event loop, seen
// by a timer that wants a turn every 20 ms.
class LoopWatch {
public:
    // m_last starts at construction. Each tick measures the time since the previous tick, so a
    // loop with nothing blocking it shows gaps of about 20 ms. The QElapsedTimer is held by
    // reference, so it must outlive the watch.
    explicit LoopWatch(const QElapsedTimer& launch) : m_launch(launch)
    {
        m_last = secondsSince(m_launch);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = secondsSince(m_launch);
            if (now - m_last > longest) {
                longest = now - m_last;
                // endedAt is counted in seconds from launch, the moment the longest gap ended.
                endedAt = now;
            }
            m_last = now;
        });
        m_timer.start(20);
    }

    void stop() { m_timer.stop(); }

    double longest = 0;
    double endedAt = 0;

private:
    const QElapsedTimer& m_launch;
    QTimer m_timer;
    double m_last = 0;
};

// One run, in this process: prints one "RESULT" line of key=value pairs.
int runOnce(const QString& clipSource, QElapsedTimer& launch, int argc, char** argv)
{
    // Only the --run child builds a QApplication; the parent process uses a QCoreApplication.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    const double loadAtStart = loadAverage();

    auto delegate = std::make_unique<AppDelegate>();
    AppCoordinator* coordinator = delegate->coordinator();
    // The user's remembered choices: the vertical fill and automatic captions.
    {
        Reframe vertical;
        vertical.canvas = CanvasShape::portrait;
        vertical.style = Reframe::Style::fill;
        QuickCutPreferences::remember(*coordinator->preferences(), vertical);
        CaptionController choices(coordinator->preferences());
        choices.setAutomatic(true);
    }
    delegate->didFinishLaunching();
    // launch was started on main's first line, so this time also includes pinning to the CPUs and
    // building the QApplication.
    const double launched = secondsSince(launch);
    // Started after launch, so gap covers only opening Quick Cut, framing, hearing and saving.
    LoopWatch loop(launch);
    // Acts as if the file manager had asked the single instance for Quick Cut on the clip.
    delegate->handle({SingleInstance::Action::quickCut, {clipSource}});

    QuickCutModel* model = nullptr;
    // model is assigned inside the predicate and used after it. The wait gives up after 60000 ms
    // and exits with 1.
    if (!TestSupport::waitUntil(
            [&] {
                auto* controller = coordinator->automation().quickCut();
                model = controller ? controller->model() : nullptr;
                return model && coordinator->quickCutWindow() && coordinator->quickCutWindow()->isVisible();
            },
            60000)) {
        std::fprintf(stderr, "the Quick Cut window did not open\n");
        return 1;
    }
    const double windowShown = secondsSince(launch);
    double faceFramed = -1;
    double heard = -1;
    const auto hasHeard = [&] {
        return model->captions()->transcript() && model->captions()->covers(model->inPoint(), model->outPoint());
    };
    // Each moment is recorded the first time it is seen, so both are kept even when they happen in
    // different polls. Only heard is checked afterwards; faceFramed stays -1 if the face search is
    // still running after 180000 ms.
    TestSupport::waitUntil(
        [&] {
            if (faceFramed < 0 && !model->isFindingFace())
                faceFramed = secondsSince(launch);
            if (heard < 0 && hasHeard())
                heard = secondsSince(launch);
            return faceFramed >= 0 && heard >= 0;
        },
        180000);
    if (heard < 0) {
        std::fprintf(stderr, "the captions were not heard\n");
        return 1;
    }

    // Taken before save() is called, so wait in the RESULT line (ffmpegStarted minus this) covers
    // the engine's work before ffmpeg starts.
    const double savePressed = secondsSince(launch);
    // The engine's ffmpeg, watched every 5 ms.
    double ffmpegStarted = -1;
    ExportEngine* exporter = coordinator->exporter();
    QTimer watch;
    // The 5 ms poll records the first moment the exporter has a current process, so ffmpeg's start
    // is known to about 5 ms. If no process is ever seen, ffmpegStarted stays -1.
    QObject::connect(&watch, &QTimer::timeout, exporter, [&] {
        if (ffmpegStarted < 0 && exporter->currentProcess())
            ffmpegStarted = secondsSince(launch);
    });
    watch.start(5);
    QFuture<void> saved = model->save();
    TestSupport::waitFor(saved, 600000);
    const double savedAt = secondsSince(launch);
    watch.stop();
    loop.stop();
    // No path means the save produced no file, and the run exits with 1.
    const std::optional<QString> file = coordinator->lastSavedPath();
    if (!file) {
        std::fprintf(stderr, "nothing was saved\n");
        return 1;
    }

    // What was saved: size, length, frame, framing and captions.
    const QJsonObject probed = TestSupport::probe(*file);
    QJsonObject video;
    // If the file had more than one video stream, the last one would be kept.
    for (const QJsonValue stream : probed.value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QStringLiteral("video"))
            video = stream.toObject();
    const qint64 bytes = QFileInfo(*file).size();
    const double length = TestSupport::probeDuration(*file);
    const Reframe framing = model->reframe();
    // The transcript exists here because hasHeard required it before the save.
    const qsizetype words = model->captions()->transcript()->words.size();

    // The side work of the clip ends before the hand runs, so they run alone.
    TestSupport::waitUntil([&] { return coordinator->library()->pendingEnrichments() == 0; }, 120000);

    // The same crop, scale, captions and encode by hand, and without captions.
    const std::optional<MediaClip> clip = model->clip();
    QTemporaryDir scratch;
    ClipDrawing drawing;
    drawing.reframe = framing;
    drawing.captions = model->captions()->render();
    drawing.headline = model->headline();
    drawing.censorList = CensorSettings::list(*coordinator->preferences());
    // The clip's natural size is cut to whole pixels.
    const QSize source(int(clip->naturalSize->width()), int(clip->naturalSize->height()));
    // The hand command builds the same filter stages from the model's framing, in/out points and
    // precise flag. Its encoder arguments come from VideoEncoder::arguments for the reframed size
    // (or the source size if there is none), not from the engine's probe.
    const auto handCommand = [&](const ClipDrawing& drawn, const QString& name) {
        const ExportStages stages = ClipStages::build(
            drawn, {scratch.path(), source, model->inPoint(), model->outPoint(), model->outPoint() - model->inPoint(), true},
            CaptionFont::textMeasure());
        TrimCommand command;
        command.clipPath = clip->filePath();
        command.outputPath = scratch.filePath(name);
        command.inPoint = model->inPoint();
        command.outPoint = model->outPoint();
        command.precise = model->precise();
        command.graph = FilterGraphs::link(stages.picture, stages.sound);
        command.videoEncoderArgs = VideoEncoder::arguments(std::nullopt, QSizeF(stages.reframedSize.value_or(source)));
        return command;
    };
    const TrimCommand captioned = handCommand(drawing, QStringLiteral("captioned.mp4"));
    // The copy keeps the framing and the censor list and drops only the captions and the headline,
    // so the difference between the two hand runs is the cost of drawing text.
    ClipDrawing plain = drawing;
    plain.captions.reset();
    plain.headline.reset();
    const TrimCommand bare = handCommand(plain, QStringLiteral("bare.mp4"));
    const double loadBeforeHand = loadAverage();
    const std::optional<double> handCaptioned =
        timedFfmpeg(captioned.arguments(), captioned.outputPath, FontTable::environment());
    const std::optional<double> handBare = timedFfmpeg(bare.arguments(), bare.outputPath);

    // Values contain no spaces, because fields() in the parent splits on spaces. A failed hand run
    // prints -1.
    std::printf("RESULT launched=%.2f window=%.2f face=%.2f heard=%.2f ffmpeg=%.2f saved=%.2f wait=%.2f export=%.2f "
                "hand_captioned=%.2f hand_bare=%.2f load_start=%.1f load_hand=%.1f frame=%dx%d length=%.2f "
                "bytes=%lld fill_x=%.3f words=%lld gap=%.2f gap_end=%.2f\n",
                launched, windowShown, faceFramed, heard, ffmpegStarted, savedAt, ffmpegStarted - savePressed,
                savedAt - ffmpegStarted, handCaptioned.value_or(-1), handBare.value_or(-1), loadAtStart,
                loadBeforeHand, video.value(QStringLiteral("width")).toInt(), video.value(QStringLiteral("height")).toInt(),
                length, static_cast<long long>(bytes), framing.fill.centerX, static_cast<long long>(words), loop.longest,
                loop.endedAt);
    std::fflush(stdout);
    // The window is closed, willTerminate is called and the delegate is freed before the
    // QApplication goes out of scope at return.
    if (QWidget* window = coordinator->quickCutWindow())
        window->close();
    delegate->willTerminate();
    delegate.reset();
    return 0;
}

// The first token ("RESULT") is dropped. Each key is the text before the first '=', and the value
// is everything after it. For example, "frame=1080x1920" maps frame to "1080x1920". A repeated key
// keeps its last value.
QMap<QString, QString> fields(const QString& line)
{
    QMap<QString, QString> map;
    for (const QString& pair : line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1))
        map.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return map;
}

// Starts this program for one run pinned to the CPUs, in a fresh home.
QMap<QString, QString> spawn(const QString& cpus, const QString& clip, const QString& cacheFolder)
{
    // Config, data, state, downloads, temporary files and the library all live under a fresh home,
    // which is removed when spawn returns. XDG_CACHE_HOME points at the shared cache, so what the
    // first run caches is there for the later runs.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), home.filePath(QStringLiteral("Downloads")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("TRIMORA_LIBRARY_DIR"), home.filePath(QStringLiteral("library")));
    process.setProcessEnvironment(environment);
    // The child's stderr goes straight to this process's stderr, while its stdout is captured to
    // be searched for RESULT.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // These three arguments make argc 4 in the child, which selects the --run branch in main.
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), cpus, clip});
    // The parent waits up to 15 minutes, then takes the first RESULT line in the output.
    process.waitForFinished(15 * 60 * 1000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("RESULT ")))
            return fields(line);
    std::fprintf(stderr, "run on CPUs %s failed:\n%s\n", qPrintable(cpus), qPrintable(output));
    // An empty map makes printRun print zeros for the times.
    return {};
}

void printRun(const char* label, const QMap<QString, QString>& r)
{
    // A missing key reads as 0.
    const auto d = [&r](const char* key) { return r.value(QString::fromLatin1(key)).toDouble(); };
    // exp/h is the engine's ffmpeg time over the hand run with captions; tot/h is the whole time
    // from launch to saved over the bare hand run. For example, export 12 s against h.capt 10 s
    // gives 1.20.
    std::printf("%-22s %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f | %6.2f %6.2f | %5.2f %5.2f | %4.1f %4.1f\n", label,
                d("launched"), d("window"), d("face"), d("heard"), d("wait"), d("export"), d("saved"),
                d("hand_captioned"), d("hand_bare"), d("export") / d("hand_captioned"), d("saved") / d("hand_bare"),
                d("load_start"), d("load_hand"));
    std::printf("%-22s saved %s, %s s, %s bytes, fill centre x %s, %s words; gap %s s ending at %s\n", "",
                qPrintable(r.value("frame")), qPrintable(r.value("length")), qPrintable(r.value("bytes")),
                qPrintable(r.value("fill_x")), qPrintable(r.value("words")), qPrintable(r.value("gap")),
                qPrintable(r.value("gap_end")));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer launch;
    launch.start();
    // Child mode: pin to the CPUs first, so every thread the application starts runs only on them.
    if (argc == 4 && QByteArray(argv[1]) == "--run") {
        if (!pinTo(QString::fromLocal8Bit(argv[2])))
            return 1;
        // Only the program name is passed to QApplication, so it does not see the --run arguments.
        int qtArgc = 1;
        return runOnce(QString::fromLocal8Bit(argv[3]), launch, qtArgc, argv);
    }

    QCoreApplication app(argc, argv);
    int runs = 2;
    const int cores = QThread::idealThreadCount();
    QString twoCores = qEnvironmentVariable("SNAPKEEL_BENCH_TWO_CORES", QStringLiteral("0,1"));
    // The default for all cores is "0-(count-1)"; on 8 cores that is "0-7".
    QString everyCore = qEnvironmentVariable("SNAPKEEL_BENCH_ALL_CORES", QStringLiteral("0-%1").arg(cores - 1));
    const QStringList arguments = app.arguments().mid(1);
    // A positive integer sets the run count. --two or --all without a following value, or any
    // other argument, prints the usage and exits with 2.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("--two") && i + 1 < arguments.size())
            twoCores = arguments.at(++i);
        else if (arguments.at(i) == QStringLiteral("--all") && i + 1 < arguments.size())
            everyCore = arguments.at(++i);
        else if (arguments.at(i).toInt() > 0)
            runs = arguments.at(i).toInt();
        else {
            std::fprintf(stderr, "usage: %s [runs] [--two CPUS|none] [--all CPUS|none]\n", argv[0]);
            return 2;
        }
    }
    // "none" becomes an empty string, and an empty setting is skipped below.
    const auto setting = [](const QString& cpus) {
        return cpus == QStringLiteral("none") ? QString() : cpus;
    };
    twoCores = setting(twoCores);
    everyCore = setting(everyCore);
    const QString clip = talkingClip();
    if (clip.isEmpty()) {
        std::fprintf(stderr, "could not make the talking clip\n");
        return 1;
    }
    QTemporaryDir cache;

    std::printf("30 s 1920x1080 talking clip -> 1080x1920 fill, face search, automatic captions, save\n");
    std::printf("seconds after launch; export = ffmpeg's run; wait = save pressed to ffmpeg started;\n"
                "hand = the same ffmpeg by hand with captions / bare crop+scale+encode; load = 1-min load average\n");
    std::printf("%-22s %6s %6s %6s %6s %6s %6s %6s | %6s %6s | %5s %5s | %4s %4s\n", "run", "launch", "window", "face",
                "heard", "wait", "export", "total", "h.capt", "h.bare", "exp/h", "tot/h", "load", "l.hd");
    const auto label = [](const QString& cpus, const QString& what) {
        return QStringLiteral("%1 on %2").arg(what, cpus);
    };
    // The first spawn meets an empty cache, so it is the first launch. It uses the two-core
    // setting unless that one is "none".
    const QString firstCores = twoCores.isEmpty() ? everyCore : twoCores;
    printRun(qPrintable(label(firstCores, QStringLiteral("first"))), spawn(firstCores, clip, cache.path()));
    // Each round runs the two-core setting and then the all-core setting, each in a fresh process.
    for (int run = 1; run <= runs; ++run) {
        if (!twoCores.isEmpty())
            printRun(qPrintable(label(twoCores, QStringLiteral("run %1").arg(run))), spawn(twoCores, clip, cache.path()));
        if (!everyCore.isEmpty())
            printRun(qPrintable(label(everyCore, QStringLiteral("run %1").arg(run))),
                     spawn(everyCore, clip, cache.path()));
    }
    return 0;
}
