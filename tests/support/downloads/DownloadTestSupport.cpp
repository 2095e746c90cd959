/*
 * Implements the download tests' helpers. RecordingClock logs each requested delay and finishes it
 * at once. keyframedVideo builds a cached source video with ffmpeg. useStubDownloader and stubRuns
 * talk to the stub downloader through two files in a shared folder: the first writes the
 * "scenario" file the stub reads and points the process at the stub, and the second reads back the
 * "runs" file the stub appends to.
 */
#include "DownloadTestSupport.h"

#include "kit/BinaryManager.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtCore/qfuture.h>

namespace DownloadTestSupport {

QFuture<void> RecordingClock::wait(double seconds)
{
    // Recording before returning lets a test check the retry delays in order, and the ready future
    // lets the caller go on with no real sleep.
    waits.append(seconds);
    return QtFuture::makeReadyFuture();
}

QString keyframedVideo(double seconds)
{
    // With -g 30 at 30 fps there is a key frame every second, and +faststart puts the index at the
    // front. Each length gives different arguments, so each length gets its own cached file.
    return TestSupport::makeMedia(
        QStringLiteral("keyframed.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=320x240:rate=30:duration=%1").arg(seconds), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
         QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-movflags"), QStringLiteral("+faststart")});
}

void useStubDownloader(const QString& folder, const QString& scenario)
{
    // The folder is made first so the scenario file can be opened inside it; opening WriteOnly
    // replaces any earlier scenario.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/scenario"));
    file.open(QIODevice::WriteOnly);
    file.write(scenario.toUtf8());
    file.close();
    // The stub reads its scenario from the folder this names.
    qputenv("TRIMORA_DEMO_DIR", QFile::encodeName(folder));
    // Both this setting and the environment variable last for the rest of the test process.
    BinaryManager::setStandInDownloader(
        TestSupport::sourcePath(QStringLiteral("tests/fixtures/downloads/stub-downloader.sh")));
}

QStringList stubRuns(const QString& folder)
{
    QFile file(folder + QStringLiteral("/runs"));
    // A stub that has never run has written no runs file, so this gives an empty list rather than
    // a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so each entry is exactly one
    // run.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace DownloadTestSupport
