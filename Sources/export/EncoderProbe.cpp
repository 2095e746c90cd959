#include "export/EncoderProbe.h"

#include "core/common/AtomicFile.h"
#include "core/common/StorageName.h"
#include "core/export/EncoderProbeCache.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/ChildProcess.h"
#include "kit/PieceLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Where the answers are remembered, one per ffmpeg build.
QString cacheFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
           + StorageName::folder + QStringLiteral("/encoder-probe.json");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tests each encoder the build lists on one frame.
std::optional<HardwareEncoder> testEncoders(const QString& ffmpeg, const std::function<bool()>& cancelled)
{
    const ProcessResult list = ChildProcess::run(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")},
                                                 15000, {}, cancelled);
    if (list.failedToStart || list.timedOut || list.cancelled)
        return std::nullopt;
    // A build lists its hardware encoders whether or not the hardware is
    // there, so each has to prove itself on one frame.
    for (const HardwareEncoder& encoder : VideoEncoder::listedHardwareEncoders(list.standardOutput)) {
        const ProcessResult test =
            ChildProcess::run(ffmpeg, VideoEncoder::testEncodeArguments(encoder), 20000, {}, cancelled);
        if (test.cancelled)
            return std::nullopt;
        if (test.succeeded()) {
            debugLog(QStringLiteral("Hardware encoder in use: ") + encoder.name);
            return encoder;
        }
        debugLog(QStringLiteral("Hardware encoder ") + encoder.name + QStringLiteral(" is listed but does not work here"));
    }
    return std::nullopt;
}

} // namespace

EncoderProbe::EncoderProbe(FfmpegLocator findFfmpeg, QObject* parent)
    : QObject(parent), m_findFfmpeg(std::move(findFfmpeg))
{
}

EncoderProbe::~EncoderProbe()
{
    // A stopped probe ends by itself, its ffmpeg at once; it owns all it
    // touches, so nobody waits for it.
    m_stopping->store(true);
}

QFuture<QStringList> EncoderProbe::videoEncoderArgs(const std::optional<QSizeF>& size)
{
    if (m_hardwareKnown)
        return QtFuture::makeReadyFuture(VideoEncoder::arguments(m_hardware, size));

    // One probe for the engine's life; calls that come while it runs wait for
    // its answer (a future takes only one continuation, so they queue here).
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    m_waiters.append({promise, size});
    if (m_waiters.size() == 1) {
        // On a thread of its own: the first export waits for the answer, and
        // the pool may be busy with side work waiting on its programs. The
        // program is looked for there too, since a PATH search runs a child.
        m_probe = Async::backgroundAtOnce([findFfmpeg = m_findFfmpeg, stopping = m_stopping] {
            return findHardwareEncoder(findFfmpeg(), [stopping] { return stopping->load(); });
        });
        Async::whenDone(m_probe, this, [this](QFuture<std::optional<HardwareEncoder>> done) {
                m_hardware = done.result();
                m_hardwareKnown = true;
                const QList<Waiter> waiters = std::exchange(m_waiters, {});
                for (const Waiter& waiter : waiters) {
                    waiter.promise->addResult(VideoEncoder::arguments(m_hardware, waiter.size));
                    waiter.promise->finish();
                }
            });
    }
    return promise->future();
}

std::optional<HardwareEncoder> EncoderProbe::findHardwareEncoder(const std::optional<QString>& ffmpeg,
                                                                 const std::function<bool()>& cancelled)
{
    if (!ffmpeg)
        return std::nullopt;
    PieceLog piece(QStringLiteral("encoder probe"));
    const auto calledOff = [&cancelled, &piece] {
        if (!cancelled || !cancelled())
            return false;
        piece.end(QStringLiteral("stopped; asked again next time"));
        return true;
    };
    // The build's version and configuration say whether an answer is known:
    // asking them costs a fraction of one test encode.
    QString build;
    const ProcessResult version = ChildProcess::run(*ffmpeg, {QStringLiteral("-version")}, 15000, {}, cancelled);
    if (calledOff())
        return std::nullopt;
    if (version.succeeded())
        build = EncoderProbeCache::buildIdentity(version.standardOutput);
    const QString remembered = cacheFile();
    const QByteArray known = build.isEmpty() ? QByteArray() : readAll(remembered);
    if (const auto answer = EncoderProbeCache::recall(known, build)) {
        piece.end(QStringLiteral("remembered for this ffmpeg: ") + (*answer ? (*answer)->name : QStringLiteral("none")));
        return *answer;
    }
    const std::optional<HardwareEncoder> found = testEncoders(*ffmpeg, cancelled);
    // A probe cut short has no answer to remember.
    if (calledOff())
        return std::nullopt;
    piece.end(QStringLiteral("tested: ") + (found ? found->name : QStringLiteral("none")));
    if (build.isEmpty())
        return found;
    try {
        QDir().mkpath(QFileInfo(remembered).absolutePath());
        AtomicFile::write(remembered, EncoderProbeCache::remember(known, build, found));
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("encoder probe answer not remembered: ") + error.errorDescription());
    }
    return found;
}
