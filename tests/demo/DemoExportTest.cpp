// Landing an export in the demo folder: the engine is shared, so a script
// waits its turn, never takes a result before the export has ended, and
// leaves either the whole movie or nothing.
#include "TestSupport.h"
#include "demo/DemoError.h"
#include "demo/DemoExport.h"
#include "demo/DemoRun.h"
#include "export/ExportEngine.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DemoExportTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    Preferences preferences{home.filePath(QStringLiteral("prefs.json"))};
    AppCoordinator coordinator{&preferences, home.filePath(QStringLiteral("library"))};
    QString demo = home.filePath(QStringLiteral("demo"));
    DemoRun run{&coordinator, demo, DemoEnvironment()};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(demo)); }

    // A real ffmpeg job making a small black movie of the given length
    // (played out in real time with `live`) in a work folder of its own in
    // the temporary folder, as the engine's exports leave them.
    static ExportEngine::Job movie(ExportEngine& engine, double seconds, bool live = false)
    {
        const QString folder = QDir::temp().filePath(QStringLiteral("Trimora-export-") +
                                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        EXPECT_TRUE(QDir().mkpath(folder));
        QStringList arguments{QStringLiteral("-y")};
        if (live)
            arguments << QStringLiteral("-re");
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=c=black:s=16x16:r=10:d=%1").arg(seconds) << QStringLiteral("-pix_fmt")
                  << QStringLiteral("yuv420p") << QDir(folder).filePath(QStringLiteral("Clip 1080x1920.mp4"));
        return engine.run(arguments, seconds);
    }

    // Runs the landing to its end; the error text, or "" when it landed.
    QString land(const DemoExport::Start& start, const std::function<void()>& beforeMove = {},
                 DemoExport::Limits limits = {})
    {
        QFuture<void> landing = DemoExport::land(run, start, QStringLiteral("22-movie.mp4"), beforeMove, limits);
        EXPECT_TRUE(TestSupport::waitFor(landing, 20000));
        try {
            landing.waitForFinished();
        } catch (const AppError& error) {
            return error.errorDescription();
        }
        return QString();
    }

    QString destination() const { return QDir(demo).filePath(QStringLiteral("22-movie.mp4")); }

    QByteArray landed() const
    {
        QFile file(destination());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(DemoExportTest, TheMovieReplacesAnOlderOneOnceTheExportHasEnded)
{
    ExportEngine* engine = coordinator.exporter();
    QFile older(destination());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("from an earlier run");
    older.close();

    ExportEngine::Job started;
    std::optional<bool> busyBeforeMove;
    const QString error = land(
        [&](ExportEngine& used) {
            EXPECT_EQ(&used, engine);
            started = movie(used, 0.3);
            return started;
        },
        [&] { busyBeforeMove = engine->isBusy(); });
    EXPECT_EQ(error, QString());
    ASSERT_TRUE(started);
    EXPECT_EQ(started->state(), ExportJob::State::done);
    EXPECT_TRUE(landed().size() > 100) << "the whole new movie, not the old file";
    EXPECT_TRUE(busyBeforeMove.has_value() && !*busyBeforeMove);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(started->file()).absolutePath())) << "the work folder goes";
}

TEST_F(DemoExportTest, AnotherExportIsWaitedForAndNeverDisturbed)
{
    ExportEngine* engine = coordinator.exporter();
    // A save of the window's holds the engine for a moment.
    const ExportEngine::Job other = movie(*engine, 0.8, true);
    QElapsedTimer clock;
    clock.start();
    qint64 startedAfter = -1;
    EXPECT_EQ(land([&](ExportEngine& used) {
                  startedAfter = clock.elapsed();
                  return movie(used, 0.2);
              }),
              QString());
    EXPECT_EQ(other->state(), ExportJob::State::done) << "nobody stopped it";
    EXPECT_GE(startedAfter, 500) << "started only once the other export had ended";
    EXPECT_TRUE(QFileInfo::exists(destination()));
    QDir(QFileInfo(other->file()).absolutePath()).removeRecursively();
}

TEST_F(DemoExportTest, FailuresEndTheStepWithNothingLanded)
{
    ExportEngine* engine = coordinator.exporter();
    const DemoExport::Limits quick{0.3, 0.3, 5};
    // A failing ffmpeg must be given time to start and fail, even on a busy machine.
    const DemoExport::Limits roomy{0.3, 30, 5};
    ExportEngine::Job held;
    ExportEngine::Job endless;
    const struct {
        const char* name;
        std::function<void()> before;
        DemoExport::Start start;
        QString error;
        DemoExport::Limits limits;
    } cases[] = {
        {"engine never free", [&] { held = movie(*engine, 60, true); },
         [](ExportEngine& used) {
             ADD_FAILURE() << "no export may start on a busy engine";
             return movie(used, 0.1);
         },
         QStringLiteral("the export engine stayed busy for 0.3 s before 22-movie.mp4"), quick},
        {"export never ends", [&] { held->cancel(); },
         [&](ExportEngine& used) {
             endless = movie(used, 60, true);
             return endless;
         },
         QStringLiteral("the export of 22-movie.mp4 did not finish within 0.3 s"), quick},
        {"ffmpeg fails", [] {},
         [](ExportEngine& used) {
             return used.run({QStringLiteral("-i"), QDir::temp().filePath(QStringLiteral("no-such-movie.mp4")),
                              QDir::temp().filePath(QStringLiteral("never.mp4"))},
                             1);
         },
         QStringLiteral("no-such-movie.mp4: No such file or directory"), roomy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const QString said = land(c.start, {}, c.limits);
        EXPECT_TRUE(said.contains(c.error)) << said.toStdString();
        EXPECT_FALSE(QFile::exists(destination()));
    }
    // The export that outlived its limit was stopped: its job, not another's.
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->state(), ExportJob::State::cancelled);
    EXPECT_EQ(held->state(), ExportJob::State::cancelled);
}

} // namespace
