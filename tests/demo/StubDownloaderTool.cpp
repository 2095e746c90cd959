// A stand-in for yt-dlp in demo runs, put in its place with
// TRIMORA_DEMO_DOWNLOADER. It is steered through the folder in $STUB_DIR:
//
//   count         every start adds one (the file is made when missing), but
//                 "--version", which the application asks at launch and which
//                 is always the real program's: it is no try of a download
//   mode          what this start does (missing or empty means "pass"):
//     pass        a details request (-J, -j, --dump-json, --dump-single-json)
//                 is answered with details.json when that file exists (and,
//                 when it names its link in "webpage_url" or "original_url",
//                 the request is for that link);
//                 anything else runs the real yt-dlp with the same arguments
//                 ($STUB_REAL_DOWNLOADER, else yt-dlp from PATH)
//     flaky       the first start (count 1) is refused by the site, later
//                 starts download
//     refused     every start is refused by the site (a failure worth retrying)
//     private     every start meets a private video (not worth retrying)
//     progress    reports progress, one percentage twice, then downloads
//   details.json  the canned details of "pass"
//   media.mp4, media.mp3
//                 what a download hands over; made with ffmpeg when missing
//
// A download writes "Stub Clip.mp4" (".mp3" with -x) into the folder of the
// -o template and records its path where --print-to-file asks.
//
//   STUB_DIR=/tmp/stub TRIMORA_DEMO_DOWNLOADER=build/tests/bin/StubDownloaderTool ...
#include "kit/ChildProcess.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

QString stubFolder() { return qEnvironmentVariable("STUB_DIR"); }

QByteArray readFile(const QString& path, bool* found = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (found)
        *found = opened;
    return opened ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    if (file.open(mode))
        file.write(bytes);
}

// This start's number, counted in "count" under a lock so starts that
// overlap are each counted once.
int countStart(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 1;
    QLockFile lock(folder + QStringLiteral("/count.lock"));
    lock.lock();
    const int count = QString::fromUtf8(readFile(folder + QStringLiteral("/count"))).trimmed().toInt() + 1;
    const QString temporary = folder + QStringLiteral("/count.new");
    writeFile(temporary, QByteArray::number(count) + '\n');
    QFile::remove(folder + QStringLiteral("/count"));
    QFile::rename(temporary, folder + QStringLiteral("/count"));
    return count;
}

QString valueAfter(const QStringList& arguments, const QString& option, int skip = 0)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 + skip >= arguments.size())
        return {};
    return arguments.at(at + 1 + skip);
}

bool isDetailsRequest(const QStringList& arguments)
{
    // Options end at "--"; what follows is the link.
    const QStringList options = arguments.mid(0, arguments.indexOf(QStringLiteral("--")));
    for (const char* flag : {"-J", "-j", "--dump-json", "--dump-single-json"}) {
        if (options.contains(QLatin1String(flag)))
            return true;
    }
    return false;
}

// Canned details that name their own link ("webpage_url" or "original_url")
// answer for that link alone, so a run can open a second, real source beside
// it; details that name none answer every link.
bool detailsAnswer(const QByteArray& details, const QStringList& arguments)
{
    const QJsonObject object = QJsonDocument::fromJson(details).object();
    QStringList own;
    for (const char* key : {"webpage_url", "original_url"})
        if (object.value(QLatin1String(key)).isString())
            own << object.value(QLatin1String(key)).toString();
    return own.isEmpty() || (!arguments.isEmpty() && own.contains(arguments.last()));
}

int runRealDownloader(const QStringList& arguments)
{
    QString real = qEnvironmentVariable("STUB_REAL_DOWNLOADER");
    if (real.isEmpty())
        real = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (real.isEmpty() || QFileInfo(real).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        std::fprintf(stderr, "ERROR: stub downloader: no real yt-dlp to hand this request to\n");
        return 2;
    }
    // Replaced by the real program: its output, exit status and signals are
    // the caller's directly.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(real));
    for (const QString& argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "ERROR: stub downloader: could not start %s\n", storage[0].constData());
    return 2;
}

void say(const char* line, FILE* stream = stdout)
{
    std::fprintf(stream, "%s\n", line);
    std::fflush(stream);
}

QString ffmpegProgram(const QStringList& arguments)
{
    const QString location = valueAfter(arguments, QStringLiteral("--ffmpeg-location"));
    if (!location.isEmpty()) {
        const QString inside = QDir(location).filePath(QStringLiteral("ffmpeg"));
        if (QFileInfo(inside).isExecutable())
            return inside;
        if (QFileInfo(location).isFile())
            return location;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// The media a download hands over: the control folder's own file, or two
// seconds of test picture and tone made on the spot.
bool writeMedia(const QString& folder, const QStringList& arguments, const QString& target, bool audio)
{
    const QString supplied = folder + (audio ? QStringLiteral("/media.mp3") : QStringLiteral("/media.mp4"));
    QFile::remove(target);
    if (QFileInfo(supplied).isFile())
        return QFile::copy(supplied, target);
    QStringList make = {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                        QStringLiteral("error")};
    if (!audio)
        make << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc2=size=320x240:rate=30:duration=2");
    make << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2");
    if (!audio)
        make << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
             << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    make << target;
    const ProcessResult made = ChildProcess::run(ffmpegProgram(arguments), make, 60000);
    if (!made.succeeded())
        std::fprintf(stderr, "%s", made.standardError.constData());
    return made.succeeded();
}

int download(const QString& folder, const QStringList& arguments, bool reportProgress)
{
    const QString output = valueAfter(arguments, QStringLiteral("-o"));
    if (output.isEmpty()) {
        say("ERROR: stub downloader: no output template (-o)", stderr);
        return 2;
    }
    const bool audio = arguments.contains(QStringLiteral("-x"));
    const QString target = QFileInfo(output).path() + (audio ? QStringLiteral("/Stub Clip.mp3") : QStringLiteral("/Stub Clip.mp4"));
    say(("[download] Destination: " + target).toUtf8().constData());
    if (reportProgress) {
        // A section download reports ffmpeg's time; a whole one percentages.
        // Half-way comes twice, as real downloads repeat themselves.
        const double section = 36;
        for (const double fraction : {0.0, 0.25, 0.5, 0.5, 0.75, 1.0}) {
            const double seconds = fraction * section;
            const QString time = QStringLiteral("%1:%2:%3")
                                     .arg(int(seconds) / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(int(seconds) / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds - int(seconds) / 60 * 60, 5, 'f', 2, QLatin1Char('0'));
            say(QStringLiteral("[download] %1% of 1.00MiB").arg(fraction * 100, 5, 'f', 1).toUtf8().constData());
            say(QStringLiteral("frame=   30 fps=0.0 q=-1.0 size=     256kB time=%1 bitrate= 512.0kbits/s speed=1x")
                    .arg(time)
                    .toUtf8()
                    .constData(),
                stderr);
            QThread::msleep(50);
        }
    }
    if (!writeMedia(folder, arguments, target, audio)) {
        say("ERROR: stub downloader: could not write the media file", stderr);
        return 1;
    }
    const QString record = valueAfter(arguments, QStringLiteral("--print-to-file"), 1);
    if (!record.isEmpty())
        writeFile(record, target.toUtf8() + '\n', QIODevice::WriteOnly | QIODevice::Append);
    return 0;
}

int refuse()
{
    say("ERROR: unable to download video data: HTTP Error 403: Forbidden", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString folder = stubFolder();
    // Whatever the mode, the version is the real program's.
    if (arguments == QStringList{QStringLiteral("--version")})
        return runRealDownloader(arguments);
    const int start = countStart(folder);

    QString mode = folder.isEmpty() ? QString()
                                    : QString::fromUtf8(readFile(folder + QStringLiteral("/mode"))).trimmed();
    if (mode.isEmpty())
        mode = QStringLiteral("pass");

    if (mode == QLatin1String("pass")) {
        bool found = false;
        const QByteArray details = folder.isEmpty() ? QByteArray() : readFile(folder + QStringLiteral("/details.json"), &found);
        if (found && isDetailsRequest(arguments) && detailsAnswer(details, arguments)) {
            std::fwrite(details.constData(), 1, size_t(details.size()), stdout);
            return 0;
        }
        return runRealDownloader(arguments);
    }
    if (mode == QLatin1String("flaky"))
        return start < 2 ? refuse() : download(folder, arguments, false);
    if (mode == QLatin1String("refused"))
        return refuse();
    if (mode == QLatin1String("private")) {
        say("ERROR: Private video. Sign in if you've been granted access to this video", stderr);
        return 1;
    }
    if (mode == QLatin1String("progress"))
        return download(folder, arguments, true);
    std::fprintf(stderr, "ERROR: stub downloader: unknown mode \"%s\"\n", qPrintable(mode));
    return 2;
}
