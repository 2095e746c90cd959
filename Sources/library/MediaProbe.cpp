#include "library/MediaProbe.h"

#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"
#include "kit/ChildProcess.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {

// What tells one version of a file from another: a file rewritten, replaced
// or touched has a new change time at least.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileIdentity> of(const QString& path)
    {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return std::nullopt;
        return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }

    bool operator==(const FileIdentity& other) const
    {
        const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified)
            && same(changed, other.changed);
    }
};

// The last few files probed, each with the version of it that was probed: a
// clip is probed when it is taken in and again by what works on it (a face
// search), and on a busy machine each ffprobe run costs a good part of a second.
class ProbeMemo {
public:
    std::optional<MediaProbe::Info> find(const QString& path, const FileIdentity& identity)
    {
        const std::lock_guard guard(m_lock);
        for (const Entry& entry : m_entries)
            if (entry.path == path && entry.identity == identity)
                return entry.info;
        return std::nullopt;
    }

    void keep(const QString& path, const FileIdentity& identity, const MediaProbe::Info& info)
    {
        const std::lock_guard guard(m_lock);
        m_entries.removeIf([&path](const Entry& entry) { return entry.path == path; });
        if (m_entries.size() >= capacity)
            m_entries.removeFirst();
        m_entries.append(Entry{path, identity, info});
    }

private:
    static constexpr qsizetype capacity = 16;
    struct Entry {
        QString path;
        FileIdentity identity;
        MediaProbe::Info info;
    };
    std::mutex m_lock;
    QList<Entry> m_entries;
};

ProbeMemo& probeMemo()
{
    static ProbeMemo memo;
    return memo;
}

double numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? number : std::nan("");
}

// "30000/1001" → 29.97; nothing for "0/0" and the like.
std::optional<double> rateOf(const QJsonValue& value)
{
    const QStringList parts = value.toString().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    bool numeratorOk = false;
    bool denominatorOk = false;
    const double numerator = parts[0].toDouble(&numeratorOk);
    const double denominator = parts[1].toDouble(&denominatorOk);
    if (!numeratorOk || !denominatorOk || denominator <= 0)
        return std::nullopt;
    const double rate = numerator / denominator;
    if (!std::isfinite(rate) || rate <= 0)
        return std::nullopt;
    return rate;
}

// The display rotation in degrees: the display matrix's, else the old tag.
double rotationOf(const QJsonObject& stream)
{
    for (const QJsonValue& entry : stream.value(QStringLiteral("side_data_list")).toArray()) {
        const QJsonValue rotation = entry.toObject().value(QStringLiteral("rotation"));
        if (!rotation.isUndefined())
            return numberOf(rotation);
    }
    const QJsonValue tag = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("rotate"));
    return tag.isUndefined() ? 0 : numberOf(tag);
}

// The clockwise quarter turn that shows the stream upright. The display
// matrix's rotation counts counter-clockwise, the old tag clockwise.
int clockwiseTurnOf(const QJsonObject& stream)
{
    double clockwise = 0;
    bool found = false;
    for (const QJsonValue& entry : stream.value(QStringLiteral("side_data_list")).toArray()) {
        const QJsonValue rotation = entry.toObject().value(QStringLiteral("rotation"));
        if (!rotation.isUndefined()) {
            clockwise = -numberOf(rotation);
            found = true;
            break;
        }
    }
    if (!found) {
        const QJsonValue tag = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("rotate"));
        clockwise = tag.isUndefined() ? 0 : numberOf(tag);
    }
    if (!std::isfinite(clockwise) || std::lround(clockwise) % 90 != 0)
        return 0;
    return int((std::lround(clockwise) % 360 + 360) % 360);
}

bool isCoverArt(const QJsonObject& stream)
{
    return stream.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 1;
}

// An input path that can never be taken for an option or a protocol.
QString inputPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString ffmpegProgram()
{
    return BinaryManager::path(BinaryManager::Binary::ffmpeg).value_or(QString());
}

// The scale filter that fits a frame inside a box without enlarging it.
QString fitFilter(QSizeF box)
{
    const int width = std::max(1, int(std::lround(box.width())));
    const int height = std::max(1, int(std::lround(box.height())));
    return QStringLiteral("scale=w='min(iw,%1)':h='min(ih,%2)':force_original_aspect_ratio=decrease")
        .arg(width)
        .arg(height);
}

std::optional<QImage> runForPicture(const QString& program, const QStringList& arguments,
                                    const std::function<bool()>& cancelled)
{
    if (program.isEmpty() || (cancelled && cancelled()))
        return std::nullopt;
    const ProcessResult result =
        ChildProcess::run(program, arguments, MediaProbe::pictureTimeLimit, QProcessEnvironment(), cancelled);
    if (!result.succeeded())
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(result.standardOutput, "PNG") || image.isNull())
        return std::nullopt;
    return image;
}

// One decoding thread: a threaded decoder starts a thread per core and
// decodes frames ahead, which costs far more than it saves for one frame.
QStringList seekInput(const QString& path, double seconds)
{
    return {QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-ss"),
            QString::number(std::max(0.0, seconds), 'f', 3), QStringLiteral("-i"), inputPath(path)};
}

const QStringList quiet{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                        QStringLiteral("error")};
const QStringList pngToStandardOutput{QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                      QStringLiteral("image2pipe"), QStringLiteral("-c:v"), QStringLiteral("png"),
                                      QStringLiteral("pipe:1")};

} // namespace

std::optional<MediaProbe::Info> MediaProbe::parse(const QByteArray& ffprobeJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ffprobeJson, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();

    Info info;
    double duration = numberOf(root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")));
    if (!std::isfinite(duration)) {
        // Some containers state lengths only per stream.
        duration = std::nan("");
        for (const QJsonValue& value : streams) {
            const double streamDuration = numberOf(value.toObject().value(QStringLiteral("duration")));
            if (std::isfinite(streamDuration) && !(streamDuration <= duration))
                duration = streamDuration;
        }
    }
    info.duration = std::isfinite(duration) && duration > 0 ? duration : 0;

    std::optional<QJsonObject> video;
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("audio"))
            info.hasAudio = true;
        else if (type == QLatin1String("video") && !video && !isCoverArt(stream))
            video = stream;
    }
    if (!video)
        return info;

    info.kind = MediaKind::video;
    const double width = video->value(QStringLiteral("width")).toDouble();
    const double height = video->value(QStringLiteral("height")).toDouble();
    if (width > 0 && height > 0) {
        const double rotation = rotationOf(*video);
        const bool quarterTurn = std::isfinite(rotation) && std::lround(std::abs(rotation)) % 180 == 90;
        info.naturalSize = quarterTurn ? QSizeF(height, width) : QSizeF(width, height);
        info.rotation = clockwiseTurnOf(*video);
    }
    info.frameRate = rateOf(video->value(QStringLiteral("avg_frame_rate")));
    if (!info.frameRate)
        info.frameRate = rateOf(video->value(QStringLiteral("r_frame_rate")));
    return info;
}

QString MediaProbe::ffprobePath()
{
    const QString ffmpeg = ffmpegProgram();
    if (!ffmpeg.isEmpty()) {
        const QFileInfo beside(QFileInfo(ffmpeg).absolutePath() + QStringLiteral("/ffprobe"));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

MediaProbe::Info MediaProbe::probeNow(const QString& path, const std::function<bool()>& cancelled)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<FileIdentity> before = FileIdentity::of(absolute);
    if (before) {
        if (std::optional<Info> known = probeMemo().find(absolute, *before))
            return *known;
    }
    const QString name = QFileInfo(path).fileName();
    auto failed = [&name](const QString& why) {
        debugLog(QStringLiteral("probe failed for ") + name + QStringLiteral(": ") + why);
        return Info{};
    };
    const QString program = ffprobePath();
    if (program.isEmpty())
        return failed(QStringLiteral("ffprobe not found"));
    const ProcessResult result = ChildProcess::run(
        program,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json"),
         QStringLiteral("-show_format"), QStringLiteral("-show_streams"), inputPath(path)},
        probeTimeLimit, QProcessEnvironment(), cancelled);
    if (result.cancelled)
        return failed(QStringLiteral("stopped"));
    if (result.failedToStart)
        return failed(result.errorString);
    if (result.timedOut)
        return failed(QStringLiteral("ffprobe took too long"));
    if (!result.succeeded()) {
        const QString message = QString::fromUtf8(result.standardError).trimmed();
        return failed(message.isEmpty() ? QStringLiteral("ffprobe failed") : message.section(QLatin1Char('\n'), -1));
    }
    const std::optional<Info> info = parse(result.standardOutput);
    if (!info)
        return failed(QStringLiteral("unreadable ffprobe output"));
    // Kept only when the file did not change while ffprobe read it.
    if (before && FileIdentity::of(absolute) == before)
        probeMemo().keep(absolute, *before, *info);
    return *info;
}

QFuture<MediaProbe::Info> MediaProbe::probe(const QString& path)
{
    return Async::background([path] { return probeNow(path); });
}

std::optional<QImage> MediaProbe::thumbnailNow(const QString& path, double seconds, QSizeF maxSize,
                                               const std::function<bool()>& cancelled)
{
    QStringList arguments = quiet + seekInput(path, seconds);
    arguments << QStringLiteral("-an") << QStringLiteral("-vf") << fitFilter(maxSize);
    arguments += pngToStandardOutput;
    std::optional<QImage> image = runForPicture(ffmpegProgram(), arguments, cancelled);
    if (!image && seconds > 0) {
        // A time at the very end may hold no frame; the first one will do.
        arguments = quiet + seekInput(path, 0);
        arguments << QStringLiteral("-an") << QStringLiteral("-vf") << fitFilter(maxSize);
        arguments += pngToStandardOutput;
        image = runForPicture(ffmpegProgram(), arguments, cancelled);
    }
    return image;
}

QFuture<std::optional<QImage>> MediaProbe::thumbnail(const QString& path, double seconds, QSizeF maxSize)
{
    return Async::background([path, seconds, maxSize] { return thumbnailNow(path, seconds, maxSize); });
}

QList<double> MediaProbe::filmstripTimes(double duration, int count)
{
    QList<double> times;
    if (!(duration > 0) || count < 1)
        return times;
    for (int i = 0; i < count; ++i)
        times.append(duration * (i + 0.5) / count);
    return times;
}

QList<QImage> MediaProbe::filmstripNow(const QString& path, double duration, int count, double height,
                                       const std::function<bool()>& cancelled)
{
    // Decoding a short clip once costs less than seeking sixteen times, each
    // seek decoding from the key frame before its time.
    if (duration <= onePassLongest) {
        if (std::optional<QList<QImage>> frames = filmstripInOnePass(path, duration, count, height, cancelled))
            return *frames;
    }
    if (cancelled && cancelled())
        return {};
    return filmstripBySeeking(path, duration, count, height, cancelled);
}

namespace {

// What the strip's frame for one time is, in the file's own seconds: the first
// frame from `from` on, or (near the end) the last frame from `from` on that
// starts less than `window` seconds after it.
struct StripSlot {
    double from = 0;
    std::optional<double> window;
};

QList<StripSlot> stripSlots(const QList<double>& times, double duration)
{
    // The times as ffmpeg is given them, to the millisecond.
    const auto rounded = [](double value) { return std::round(std::max(0.0, value) * 1000) / 1000; };
    QList<StripSlot> stripPlaces;
    for (const double time : times) {
        if (time <= duration - MediaProbe::stripTolerance) {
            stripPlaces.append({rounded(time), std::nullopt});
        } else {
            const double window = std::min(MediaProbe::stripTolerance, time);
            stripPlaces.append({rounded(time - window), rounded(window)});
        }
    }
    return stripPlaces;
}

// The separate pictures of a stream of binary PPM files, as ffmpeg writes them.
QList<QImage> ppmPictures(const QByteArray& bytes)
{
    QList<QImage> pictures;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // "P6", width, height, the largest value, each after white space, then one white-space byte.
        QList<qint64> numbers;
        qsizetype position = at + 2;
        if (bytes.mid(at, 2) != "P6")
            break;
        while (numbers.size() < 3 && position < bytes.size()) {
            while (position < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[position])))
                ++position;
            qsizetype end = position;
            while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])))
                ++end;
            if (end == position)
                break;
            numbers.append(bytes.mid(position, end - position).toLongLong());
            position = end;
        }
        if (numbers.size() < 3 || numbers[2] > 255 || numbers[0] <= 0 || numbers[1] <= 0)
            break;
        const qint64 size = numbers[0] * numbers[1] * 3;
        const qsizetype next = position + 1 + size;
        if (next > bytes.size())
            break;
        QImage picture;
        if (!picture.loadFromData(bytes.mid(at, next - at), "PPM"))
            break;
        pictures.append(picture.convertToFormat(QImage::Format_RGB32));
        at = next;
    }
    return pictures;
}

// The times the showinfo filter reports, in order.
QList<double> shownTimes(const QByteArray& log)
{
    static const QRegularExpression time(QStringLiteral("pts_time:\\s*(-?[0-9.]+(?:e[-+]?[0-9]+)?)"));
    QList<double> times;
    QRegularExpressionMatchIterator matches = time.globalMatch(QString::fromUtf8(log));
    while (matches.hasNext())
        times.append(matches.next().captured(1).toDouble());
    return times;
}

} // namespace

std::optional<QList<QImage>> MediaProbe::filmstripInOnePass(const QString& path, double duration, int count,
                                                           double height, const std::function<bool()>& cancelled)
{
    const QList<double> times = filmstripTimes(duration, count);
    const QString program = ffmpegProgram();
    if (times.isEmpty() || program.isEmpty())
        return std::nullopt;
    const QList<StripSlot> stripPlaces = stripSlots(times, duration);

    // Only the frames a slot may take go on to be scaled: the first from
    // each exact time, and everything from the earliest window on.
    QStringList wanted;
    std::optional<double> windowsFrom;
    for (const StripSlot& slot : stripPlaces) {
        const QString from = QString::number(slot.from, 'f', 3);
        if (slot.window)
            windowsFrom = std::min(windowsFrom.value_or(slot.from), slot.from);
        else
            wanted << QStringLiteral("gte(t\\,%1)*(isnan(prev_t)+lt(prev_t\\,%1))").arg(from);
    }
    if (windowsFrom)
        wanted << QStringLiteral("gte(t\\,%1)").arg(*windowsFrom, 0, 'f', 3);
    const QSizeF box(4 * height, height);
    const QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                                QStringLiteral("-loglevel"), QStringLiteral("info"), QStringLiteral("-threads"),
                                QStringLiteral("1"), QStringLiteral("-i"), inputPath(path),
                                QStringLiteral("-filter_threads"), QStringLiteral("1"), QStringLiteral("-map"),
                                QStringLiteral("0:v:0"), QStringLiteral("-vf"),
                                QStringLiteral("select=") + wanted.join(QLatin1Char('+')) + QLatin1Char(',')
                                    + fitFilter(box) + QStringLiteral(",setsar=1,showinfo"),
                                QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-f"),
                                QStringLiteral("image2pipe"), QStringLiteral("-c:v"), QStringLiteral("ppm"),
                                QStringLiteral("pipe:1")};
    const ProcessResult result =
        ChildProcess::run(program, arguments, MediaProbe::pictureTimeLimit, QProcessEnvironment(), cancelled);
    if (!result.succeeded())
        return std::nullopt;
    const QList<QImage> pictures = ppmPictures(result.standardOutput);
    const QList<double> shown = shownTimes(result.standardError);
    if (pictures.isEmpty() || pictures.size() != shown.size())
        return std::nullopt;

    // Each slot takes the frame a seek to it would give; a slot without one
    // leaves the work to the seeks, which leave it out.
    QList<QImage> frames;
    for (const StripSlot& slot : stripPlaces) {
        const auto first = std::find_if(shown.cbegin(), shown.cend(), [&slot](double t) { return t >= slot.from; });
        if (first == shown.cend())
            return std::nullopt;
        qsizetype chosen = first - shown.cbegin();
        if (slot.window) {
            const double end = slot.from + *slot.window;
            for (qsizetype i = chosen + 1; i < shown.size() && shown[i] < end; ++i)
                chosen = i;
        }
        frames.append(pictures[chosen]);
    }
    return frames;
}

QList<QImage> MediaProbe::filmstripBySeeking(const QString& path, double duration, int count, double height,
                                             const std::function<bool()>& cancelled)
{
    const QList<double> times = filmstripTimes(duration, count);
    if (times.isEmpty())
        return {};
    const QString program = ffmpegProgram();
    if (program.isEmpty())
        return {};
    const QSizeF box(4 * height, height);

    // A frame may come from up to a second before its time. Near the end,
    // where a stated length often runs past the last frame, the input is that
    // second and the frame its last one; elsewhere the seek is exact.
    auto input = [&path, duration](double time, bool exact) {
        if (exact && time <= duration - stripTolerance)
            return std::pair(seekInput(path, time), QString());
        const double window = std::min(stripTolerance, time);
        QStringList arguments = seekInput(path, time - window);
        arguments.insert(4, QStringLiteral("-t"));
        arguments.insert(5, QString::number(window, 'f', 3));
        return std::pair(arguments, QStringLiteral(",reverse"));
    };

    // One run: every time is its own input, the frames stand side by side in
    // one picture, which is then cut apart.
    QStringList arguments = quiet;
    QString graph;
    for (int i = 0; i < times.size(); ++i) {
        const auto [inputArguments, last] = input(times[i], true);
        arguments += inputArguments;
        graph += QStringLiteral("[%1:v:0]%2,setsar=1%3,trim=end_frame=1[f%1];").arg(i).arg(fitFilter(box), last);
    }
    for (int i = 0; i < times.size(); ++i)
        graph += QStringLiteral("[f%1]").arg(i);
    graph += times.size() > 1 ? QStringLiteral("hstack=inputs=%1[strip]").arg(times.size())
                              : QStringLiteral("null[strip]");
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[strip]");
    arguments += pngToStandardOutput;

    if (const std::optional<QImage> strip = runForPicture(program, arguments, cancelled)) {
        const int frameWidth = strip->width() / int(times.size());
        if (frameWidth > 0) {
            QList<QImage> frames;
            for (int i = 0; i < times.size(); ++i)
                frames.append(strip->copy(i * frameWidth, 0, frameWidth, strip->height()));
            return frames;
        }
    }

    // Some time held no frame: cut them one by one and leave out the failures.
    QList<QImage> frames;
    for (const double time : times) {
        if (cancelled && cancelled())
            return {};
        for (const bool exact : {true, false}) {
            const auto [inputArguments, last] = input(time, exact);
            QStringList single = quiet + inputArguments;
            single << QStringLiteral("-an") << QStringLiteral("-vf") << fitFilter(box) + last;
            single += pngToStandardOutput;
            if (std::optional<QImage> frame = runForPicture(program, single, cancelled)) {
                frames.append(*frame);
                break;
            }
            if (!last.isEmpty())
                break; // the exact try was already the window
        }
    }
    return frames;
}

QFuture<QList<QImage>> MediaProbe::filmstrip(const QString& path, double duration, int count, double height)
{
    return Async::background([path, duration, count, height] { return filmstripNow(path, duration, count, height); });
}
