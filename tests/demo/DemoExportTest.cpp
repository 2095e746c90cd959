// Landing an export in the demo folder: the engine is shared, so a script
// waits its turn, never takes a result before the export has ended, and
// leaves either the whole movie or nothing.
#include "TestSupport.h"
#include "demo/DemoError.h"
#include "demo/DemoExport.h"
#include "demo/DemoRun.h"
#include "export/ExportEngine.h"
#include "shell/AppCoordinator.h"
#include "shell/kit/Async.h"
#include "shell/kit/Preferences.h"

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

class ProcessFailed : public AppError {
public:
    QString errorDescription() const override { return QStringLiteral("ffmpeg exited with code 1"); }
};

class DemoExportTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    Preferences preferences{home.filePath(QStringLiteral("prefs.json"))};
    AppCoordinator coordinator{&preferences, home.filePath(QStringLiteral("library"))};
    QString demo = home.filePath(QStringLiteral("demo"));
    DemoRun run{&coordinator, demo, DemoEnvironment()};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(demo)); }

    // A finished export as the engine leaves it: a movie in its own work
    // folder in the temporary folder.
    QString exportedMovie(const QByteArray& bytes)
    {
        const QString folder =
            QDir::temp().filePath(QStringLiteral("Trimora-export-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Clip 1080x1920.mp4"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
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

TEST_F(DemoExportTest, TheMovieReplacesAnOlderOneOnceTheEngineIsBackToIdle)
{
    ExportEngine* engine = coordinator.exporter();
    QFile older(destination());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("from an earlier run");
    older.close();

    const QString movie = exportedMovie("the new movie");
    std::optional<ExportPhase> phaseBeforeMove;
    const QString error = land(
        [&](ExportEngine& used) {
            EXPECT_EQ(&used, engine);
            used.setPhase(ExportPhase::running(1)); // as a finished trim leaves it
            return QtFuture::makeReadyFuture(movie);
        },
        [&] { phaseBeforeMove = engine->phase(); });
    EXPECT_EQ(error, QString());
    EXPECT_EQ(landed(), QByteArray("the new movie"));
    ASSERT_TRUE(phaseBeforeMove);
    EXPECT_EQ(phaseBeforeMove->kind(), ExportPhase::Kind::idle);
    EXPECT_EQ(engine->phase().kind(), ExportPhase::Kind::idle);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(movie).absolutePath())) << "the work folder goes";
}

TEST_F(DemoExportTest, AnotherExportIsWaitedForAndNeverDisturbed)
{
    ExportEngine* engine = coordinator.exporter();
    // A save of the window's holds the engine for a moment.
    engine->setPhase(ExportPhase::running(0.4));
    QTimer::singleShot(600, engine, [engine] {
        EXPECT_EQ(engine->phase(), ExportPhase::running(0.4)) << "nobody reset it meanwhile";
        engine->setPhase(ExportPhase::idle());
    });
    QElapsedTimer clock;
    clock.start();
    qint64 startedAfter = -1;
    const QString movie = exportedMovie("mine");
    EXPECT_EQ(land([&](ExportEngine&) {
                  startedAfter = clock.elapsed();
                  return QtFuture::makeReadyFuture(movie);
              }),
              QString());
    EXPECT_GE(startedAfter, 550) << "started only once the other export had ended";
    EXPECT_EQ(landed(), QByteArray("mine"));
}

TEST_F(DemoExportTest, FailuresEndTheStepWithNothingLanded)
{
    ExportEngine* engine = coordinator.exporter();
    // An export that never ends: held open by this promise.
    auto endless = std::make_shared<QPromise<QString>>();
    endless->start();
    const DemoExport::Limits quick{0.3, 0.3, 0.2};
    const struct {
        const char* name;
        std::function<void()> before;
        DemoExport::Start start;
        QString error;
    } cases[] = {
        {"engine never free", [engine] { engine->setPhase(ExportPhase::running(0.2)); },
         [](ExportEngine&) -> QFuture<QString> {
             ADD_FAILURE() << "no export may start on a busy engine";
             return QtFuture::makeReadyFuture(QString());
         },
         QStringLiteral("the export engine stayed busy for 0.3 s before 22-movie.mp4")},
        {"export never ends", [engine] { engine->setPhase(ExportPhase::idle()); },
         [endless](ExportEngine&) { return endless->future(); },
         QStringLiteral("the export of 22-movie.mp4 did not finish within 0.3 s")},
        {"ffmpeg fails", [engine] { engine->setPhase(ExportPhase::idle()); },
         [](ExportEngine&) { return Async::failed<QString>(ProcessFailed()); },
         QStringLiteral("ffmpeg exited with code 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        EXPECT_EQ(land(c.start, {}, quick), c.error);
        EXPECT_FALSE(QFile::exists(destination()));
    }
    endless->finish();
}

} // namespace
