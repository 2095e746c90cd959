#include "export/ExportEngine.h"

#include "ExportTestSupport.h"
#include "TestSupport.h"
#include "kit/WorkPriority.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>

namespace {

using TestSupport::waitFor;

// A fake ffmpeg that logs each call, prints its version with the
// configuration kept beside it, lists NVENC, and ends its test encode with
// the given status.
QString fakeWithNvenc(const QTemporaryDir& dir, int testEncodeStatus)
{
    return ExportTestSupport::writeFakeFfmpeg(
        dir.path(), QStringLiteral("here=\"$(dirname \"$0\")\"\n"
                                   "echo \"$*\" >> \"$here/calls.txt\"\n"
                                   "case \"$*\" in -version) echo 'ffmpeg version 6.1-fake'; "
                                   "echo \"configuration: $(cat \"$here/configuration.txt\" 2>/dev/null)\"; exit 0;; esac\n"
                                   "case \"$*\" in *-encoders*) echo ' V....D libx264  libx264 H.264'; "
                                   "echo ' V....D h264_nvenc  NVIDIA NVENC H.264 encoder (codec h264)'; exit 0;; esac\n"
                                   "echo 'Cannot load libcuda.so.1' >&2; exit %1\n")
                        .arg(testEncodeStatus)
                        .toUtf8());
}

QStringList calls(const QTemporaryDir& dir)
{
    QFile file(dir.filePath(QStringLiteral("calls.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList argsFor(ExportEngine& engine, std::optional<QSizeF> size)
{
    QFuture<QStringList> future = engine.videoEncoderArgs(size);
    EXPECT_TRUE(waitFor(future));
    return future.result();
}

const QStringList libx264{QStringLiteral("-c:v"),     QStringLiteral("libx264"), QStringLiteral("-preset"),
                          QStringLiteral("veryfast"), QStringLiteral("-crf"),    QStringLiteral("18"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};

TEST(EncoderChoice, ListedButAbsentHardwareFallsBackToLibx264Once)
{
    QTemporaryDir dir;
    const QString program = fakeWithNvenc(dir, 1);
    ExportEngine engine([program] { return std::optional<QString>(program); });
    EXPECT_EQ(argsFor(engine, QSizeF(1080, 1920)), libx264);
    EXPECT_EQ(argsFor(engine, QSizeF(640, 360)), libx264);
    // The build's version, one listing and one test encode, never repeated.
    const QStringList made = calls(dir);
    ASSERT_EQ(made.size(), 3) << made.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(made.at(0), QStringLiteral("-version"));
    EXPECT_TRUE(made.at(1).contains(QStringLiteral("-encoders")));
    EXPECT_TRUE(made.at(2).contains(QStringLiteral("-frames:v 1 -c:v h264_nvenc")));
}

TEST(EncoderChoice, HardwareThatEncodesIsUsedWithItsRate)
{
    QTemporaryDir dir;
    const QString program = fakeWithNvenc(dir, 0);
    ExportEngine engine([program] { return std::optional<QString>(program); });
    // Two calls before the probe has answered share it.
    QFuture<QStringList> first = engine.videoEncoderArgs(QSizeF(1080, 1920));
    QFuture<QStringList> second = engine.videoEncoderArgs(std::nullopt);
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(first.result().join(QLatin1Char(' ')), QStringLiteral("-c:v h264_nvenc -b:v 12M -pix_fmt yuv420p"));
    EXPECT_EQ(second.result().join(QLatin1Char(' ')), QStringLiteral("-c:v h264_nvenc -b:v 7M -pix_fmt yuv420p"));
    EXPECT_EQ(calls(dir).size(), 3);
}

// Finding ffmpeg may search PATH with a child process: the check does it on
// its own thread, so asking for the encoder never holds the window's thread.
TEST(EncoderChoice, TheCheckLooksForFfmpegOffTheAskingThread)
{
    QTemporaryDir dir;
    const QString program = fakeWithNvenc(dir, 0);
    auto lookedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    ExportEngine engine([program, lookedOn] {
        lookedOn->store(QThread::currentThread());
        return std::optional<QString>(program);
    });
    EXPECT_EQ(argsFor(engine, QSizeF(1080, 1920)).join(QLatin1Char(' ')),
              QStringLiteral("-c:v h264_nvenc -b:v 12M -pix_fmt yuv420p"));
    ASSERT_NE(lookedOn->load(), nullptr);
    EXPECT_NE(lookedOn->load(), QThread::currentThread());
}

TEST(EncoderChoice, NoFfmpegMeansNoHardware)
{
    ExportEngine engine([] { return std::optional<QString>(); });
    EXPECT_EQ(argsFor(engine, QSizeF(1920, 1080)), libx264);
}

TEST(EncoderChoice, ThisMachinesFfmpegEncodesWithLibx264)
{
    // Debian's ffmpeg lists NVENC, QSV and VAAPI; none of that hardware is here.
    ExportEngine engine;
    EXPECT_EQ(argsFor(engine, QSizeF(1080, 1920)), libx264);
}

// A later launch with the same ffmpeg build asks only its version; another
// build (an upgrade, another configuration) is probed afresh.
TEST(EncoderChoice, TheAnswerIsRememberedPerFfmpegBuild)
{
    QTemporaryDir dir;
    const QString program = fakeWithNvenc(dir, 0);
    const auto launch = [&program] {
        ExportEngine engine([program] { return std::optional<QString>(program); });
        return argsFor(engine, QSizeF(1080, 1920)).join(QLatin1Char(' '));
    };
    const QString nvenc = QStringLiteral("-c:v h264_nvenc -b:v 12M -pix_fmt yuv420p");
    EXPECT_EQ(launch(), nvenc);
    EXPECT_EQ(calls(dir).size(), 3);

    EXPECT_EQ(launch(), nvenc);
    EXPECT_EQ(calls(dir).size(), 4) << "only the version was asked";

    QFile configuration(dir.filePath(QStringLiteral("configuration.txt")));
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
    configuration.write("--enable-other");
    configuration.close();
    EXPECT_EQ(launch(), nvenc);
    EXPECT_EQ(calls(dir).size(), 7) << "another build is tested again";
    EXPECT_EQ(launch(), nvenc);
    EXPECT_EQ(calls(dir).size(), 8);
}

// Quitting while the check runs ends its ffmpeg at once; the check, cut
// short, is no answer, so the next launch asks again.
TEST(EncoderChoice, QuittingDuringTheCheckEndsItAtOnceAndItIsAskedAgainNextTime)
{
    QTemporaryDir dir;
    // Its test encode hangs, noting its process id, until told to fail at once.
    const QString program = ExportTestSupport::writeFakeFfmpeg(
        dir.path(), "here=\"$(dirname \"$0\")\"\n"
                    "echo \"$*\" >> \"$here/calls.txt\"\n"
                    "case \"$*\" in -version) echo 'ffmpeg version 6.1-fake'; exit 0;; esac\n"
                    "case \"$*\" in *-encoders*) echo ' V....D h264_nvenc  NVIDIA NVENC H.264 encoder'; exit 0;; esac\n"
                    "[ -f \"$here/fails-at-once\" ] && exit 1\n"
                    "echo $$ > \"$here/test.pid\"\n"
                    "exec sleep 30\n");
    const auto locate = [program] { return std::optional<QString>(program); };
    auto engine = std::make_unique<ExportEngine>(locate);
    QFuture<QStringList> asked = engine->videoEncoderArgs(QSizeF(1080, 1920));
    qint64 test = 0;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QFile file(dir.filePath(QStringLiteral("test.pid")));
        return file.open(QIODevice::ReadOnly) && (test = file.readAll().trimmed().toLongLong()) > 0;
    }));
    QElapsedTimer clock;
    clock.start();
    engine.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "the check was waited out";
    // Ended at once on the check's own thread, which nobody waits for.
    EXPECT_TRUE(TestSupport::waitUntil([test] { return ::kill(static_cast<pid_t>(test), 0) != 0; }, 3000))
        << "the test encode is gone";
    EXPECT_EQ(calls(dir).size(), 3);

    QFile(dir.filePath(QStringLiteral("fails-at-once"))).open(QIODevice::WriteOnly);
    ExportEngine again(locate);
    EXPECT_EQ(argsFor(again, QSizeF(1080, 1920)), libx264);
    const QStringList made = calls(dir);
    ASSERT_EQ(made.size(), 6) << "asked again, not remembered: " << made.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(made.at(4).contains(QStringLiteral("-encoders")));
}

// An export's ffmpeg is work the user waits for: side work yields until it ends.
TEST(EncoderChoice, AnExportRunIsUrgentWork)
{
    QTemporaryDir dir;
    const QString program = ExportTestSupport::writeFakeFfmpeg(dir.path(), "sleep 1\n");
    ExportEngine engine([program] { return std::optional<QString>(program); });
    const ExportEngine::Job job = engine.run({dir.filePath(QStringLiteral("out.mp4"))}, 1);
    QFuture<QString> run = job->result();
    EXPECT_TRUE(WorkPriority::urgentRunning());
    ASSERT_TRUE(waitFor(run));
    EXPECT_FALSE(WorkPriority::urgentRunning());
}

} // namespace
