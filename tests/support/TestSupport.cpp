/*
 * Shared helpers for the tests: cached ffmpeg media, ffprobe queries, running programs, polling
 * with the event loop, reading the debug log from a mark, scanning /proc and counting pixels.
 * makeMedia underlies every media fixture, and runProgram underlies makeMedia and probe. logSize
 * and logSince work as a pair: note the size before an action, then read what was appended.
 */
#include "TestSupport.h"

#include "core/log/DebugLog.h"
#include "kit/ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

namespace TestSupport {

QString toolPath(const QString& name)
{
    return QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QLatin1Char('/') + name;
}

// The condition is checked before any waiting, so a true condition returns at once; each round
// runs events for up to 20 ms and sleeps 2 ms, and false comes only once timeoutMs has passed with
// the condition still false.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

QString makeMedia(const QString& fileName, const QStringList& ffmpegArguments)
{
    const QString cacheDir = QStringLiteral(SNAPKEEL_TEST_CACHE_DIR);
    QDir().mkpath(cacheDir);
    // The key is the first 12 hex characters of the SHA-1 of the arguments joined by the unit
    // separator, so argument boundaries count: one "a b" and the pair "a", "b" give different
    // files.
    const QByteArray key = QCryptographicHash::hash(ffmpegArguments.join(QChar(0x1f)).toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(12);
    const QFileInfo info(fileName);
    // The key goes between base name and suffix, so quarters.mp4 becomes quarters-<key>.mp4;
    // changing any argument, such as a length, makes a new file beside the old.
    const QString target = cacheDir + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-')
                           + QString::fromLatin1(key) + QLatin1Char('.') + info.suffix();
    if (QFileInfo::exists(target))
        return target;

    // Made under a unique name and renamed, so parallel tests never see half a file.
    const QString partial = cacheDir + QStringLiteral("/.partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                            + QLatin1Char('.') + info.suffix();
    // -y lets ffmpeg write the output path, which comes last after the caller's arguments; the
    // partial keeps the suffix so ffmpeg still picks the container from it.
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error")};
    arguments += ffmpegArguments;
    arguments << partial;
    QByteArray output;
    if (runProgram(QStringLiteral("ffmpeg"), arguments, &output) != 0) {
        // ADD_FAILURE marks the test failed but lets it go on, so callers must handle the empty
        // path.
        ADD_FAILURE() << "ffmpeg failed making " << fileName.toStdString() << ": " << output.toStdString();
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, target))
        QFile::remove(partial); // another test made it first
    return target;
}

QString videoWithSound(double seconds, int width, int height, int fps)
{
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    return makeMedia(QStringLiteral("video-sound.mp4"),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(fps).arg(seconds),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
}

QString silentVideo(double seconds, int width, int height, int fps)
{
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    return makeMedia(QStringLiteral("video-silent.mp4"),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(fps).arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

QString audioOnly(double seconds)
{
    return makeMedia(QStringLiteral("audio.m4a"),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                      QStringLiteral("-c:a"), QStringLiteral("aac")});
}

QJsonObject probe(const QString& path)
{
    QByteArray output;
    if (runProgram(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                    QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"), path},
                   &output)
        != 0)
        return {};
    return QJsonDocument::fromJson(output).object();
}

double probeDuration(const QString& path)
{
    return probe(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

int runProgram(const QString& program, const QStringList& arguments, QByteArray* output, int timeoutMs)
{
    const ProcessResult result = ChildProcess::run(program, arguments, timeoutMs);
    // Standard output and error are merged into one buffer; a start failure, crash or timeout all
    // report -1 in place of an exit code.
    if (output)
        *output = result.standardOutput + result.standardError;
    if (result.failedToStart || result.crashed || result.timedOut)
        return -1;
    return result.exitCode;
}

bool writeExecutable(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A file this process opened for writing stays open in a child another
    // thread forks until that child execs, and running the file meanwhile
    // fails with "Text file busy". So the content is written to a side file
    // here and the program itself is made by a child process of its own.
    const QString draft = path + QStringLiteral(".draft");
    {
        QFile file(draft);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
    }
    // The old file is removed first so cp creates a new one; the result is readable, writable and
    // executable by the owner only.
    QFile::remove(path);
    const bool copied = ChildProcess::run(QStringLiteral("cp"), {draft, path}, 30000).succeeded();
    QFile::remove(draft);
    return copied && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

qint64 logSize()
{
    return QFileInfo(debugLogFilePath()).size();
}

// Reads from an offset that logSize() returned up to the end, so only what was logged since then
// comes back; an unreadable log gives an empty string.
QString logSince(qint64 offset)
{
    QFile file(debugLogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(offset);
    return QString::fromUtf8(file.readAll());
}

bool processTableContains(const QString& text)
{
    return processWith(text).has_value();
}

std::optional<qint64> processWith(const QString& text)
{
    // Scans numeric /proc entries, whose cmdline holds the arguments separated by NUL bytes; these
    // become spaces so text can span arguments, and the first process whose line contains it wins,
    // this one included.
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // A process can exit between listing and opening, so unreadable entries are skipped.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = cmdline.readAll();
        bytes.replace('\0', ' ');
        if (QString::fromUtf8(bytes).contains(text))
            return pid;
    }
    return std::nullopt;
}

// The previous directory is read before setCurrent changes it; members initialise in declaration
// order, so this relies on m_previous being declared first. m_entered records whether the change
// worked.
WorkingDirectory::WorkingDirectory(const QString& path)
    : m_previous(QDir::currentPath()), m_entered(QDir::setCurrent(path))
{
}

WorkingDirectory::~WorkingDirectory()
{
    // Restores the previous directory even when entering failed.
    QDir::setCurrent(m_previous);
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    int count = 0;
    // The area is clipped to the image with inclusive bottom and right edges, so an area wholly
    // outside counts 0.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (test(image.pixelColor(x, y)))
                ++count;
    return count;
}

} // namespace TestSupport
