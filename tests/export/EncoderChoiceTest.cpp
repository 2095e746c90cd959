#include "export/ExportEngine.h"

#include "ExportTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitFor;

// A fake ffmpeg that lists NVENC and logs each call; its test encode ends
// with the given status.
QString fakeWithNvenc(const QTemporaryDir& dir, int testEncodeStatus)
{
    return ExportTestSupport::writeFakeFfmpeg(
        dir.path(), QStringLiteral("echo \"$*\" >> \"$(dirname \"$0\")/calls.txt\"\n"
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
    // One listing and one test encode, never repeated.
    const QStringList made = calls(dir);
    ASSERT_EQ(made.size(), 2) << made.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(made.at(0).contains(QStringLiteral("-encoders")));
    EXPECT_TRUE(made.at(1).contains(QStringLiteral("-frames:v 1 -c:v h264_nvenc")));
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
    EXPECT_EQ(calls(dir).size(), 2);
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

} // namespace
