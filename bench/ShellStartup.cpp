// Start-up of the application and the project store it reads at launch:
//   - time from starting the snapkeel program to "Snapkeel launched" and to
//     the Clip Editor window (offscreen, empty library);
//   - ProjectStore::list() over 200 project files of 20 pieces each;
//   - recording 1000 timeline edits with undo.
#include "core/sequence/ProjectStore.h"
#include "sequence/TimelineModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The child runs offscreen in a fresh home, and its stderr is read in 50 ms waits until the text
// appears or 20 s pass. The time returned can therefore run up to about 50 ms past the message,
// and about 20000 ms if the message never appears.
double startupMs(const QString& program, const QString& until)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("TRIMORA_LIBRARY_DIR"), home.path() + QStringLiteral("/library"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray log;
    while (!log.contains(until.toUtf8()) && clock.elapsed() < 20000) {
        process.waitForReadyRead(50);
        log += process.readAllStandardError();
    }
    const double elapsed = clock.nsecsElapsed() / 1e6;
    // The child is stopped once the message is seen, and this waits up to 5 s for it to end.
    process.terminate();
    process.waitForFinished(5000);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The application's program is found beside the bench's own folder, at ../Sources/snapkeel.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Sources/snapkeel"));
    // Each run makes two separate launches, one per message. C++ leaves the order in which the two
    // printf arguments are evaluated unspecified, so either launch may go first.
    for (int run = 0; run < 3; ++run)
        std::printf("start-up run %d: launched after %.0f ms, Clip Editor after %.0f ms\n", run + 1,
                    startupMs(program, QStringLiteral("Snapkeel launched")),
                    startupMs(program, QStringLiteral("window opened: Clip Editor")));

    QTemporaryDir folder;
    const ProjectStore store(folder.path());
    // 200 projects of 20 clips each are saved. Their times are set p seconds apart, so no two
    // projects share a time.
    for (int p = 0; p < 200; ++p) {
        QList<TimelineClip> clips;
        for (int c = 0; c < 20; ++c)
            clips.append(TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 5});
        ProjectDocument document = ProjectDocument::make(QUuid::createUuid(), QStringLiteral("Project %1").arg(p), clips,
                                                         CanvasShape::portrait, false, CaptionStyle(),
                                                         QDateTime::currentDateTimeUtc().addSecs(p));
        store.save(document);
    }
    QElapsedTimer clock;
    // Only list() is timed; the saves above are not.
    clock.start();
    const qsizetype listed = store.list().size();
    std::printf("ProjectStore::list(): %lld projects in %.1f ms\n", static_cast<long long>(listed), clock.nsecsElapsed() / 1e6);

    TimelineModel timeline;
    qint64 now = 0;
    // The injected clock moves 700 ms forward before each edit, so the edits' timing does not
    // depend on the machine's speed.
    timeline.setClock([&now] { return now; });
    clock.restart();
    for (int edit = 0; edit < 1000; ++edit) {
        now += 700;
        // Each edit replaces the whole list with one more clip, so the list grows from 1 to 1000
        // clips.
        timeline.setClips(timeline.clips() + QList<TimelineClip>{TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 1}});
    }
    std::printf("1000 timeline edits with undo: %.1f ms\n", clock.nsecsElapsed() / 1e6);
    return 0;
}
