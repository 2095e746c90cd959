#pragma once

// Helpers shared by the tests: paths, waiting on futures and signals, and
// media made by the real ffmpeg.

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

namespace TestSupport {

// The source tree's root, and its tests/fixtures folder.
QString sourcePath(const QString& relative = QString());
// A program built from a *Tool.cpp file.
QString toolPath(const QString& name);

// Processes events until the condition holds or the time runs out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// Processes events until the future finishes (or the time runs out).
template <typename T> bool waitFor(const QFuture<T>& future, int timeoutMs = 60000)
{
    return waitUntil([&future] { return future.isFinished(); }, timeoutMs);
}

// Runs ffmpeg with the given arguments (after "-y -hide_banner -loglevel error")
// to make a media file, once: the result is kept in the build's media cache
// under a name made from the arguments, so repeated runs reuse it. Returns the
// file's path; fails the test (ADD_FAILURE) and returns "" when ffmpeg fails.
// The output file name's extension picks the container.
QString makeMedia(const QString& fileName, const QStringList& ffmpegArguments);

// Common fixtures, all made by makeMedia().
QString videoWithSound(double seconds = 4, int width = 320, int height = 240, int fps = 30);
QString silentVideo(double seconds = 4, int width = 320, int height = 240, int fps = 30);
QString audioOnly(double seconds = 4);

// ffprobe's JSON (-show_format -show_streams) of a file; empty when it fails.
QJsonObject probe(const QString& path);
double probeDuration(const QString& path);

// Runs a program and gives its exit code (or -1), with its output.
int runProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
               int timeoutMs = 120000);

// Writes a file (making its folder) and marks it executable by its owner;
// false when it can't be written.
bool writeExecutable(const QString& path, const QByteArray& bytes);

// The debug log's current size, and what was appended since a size.
qint64 logSize();
QString logSince(qint64 offset);

// Whether any process in the process table has a command line containing the text.
bool processTableContains(const QString& text);
// The id of one such process; none when there is none.
std::optional<qint64> processWith(const QString& text);

// Moves into a folder for as long as it lives, then back to where it was.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

// How many pixels of the area (clipped to the picture) pass the test.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test);

} // namespace TestSupport
