#include "library/MediaPlayer.h"

#include "core/log/DebugLog.h"
#include "kit/Async.h"

#include <QPointer>
#include <QTimer>
#include <QTransform>

#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t seekReply = 1;
constexpr int timeReportMs = 33; // 1/30 s

enum Observed : uint64_t {
    pauseProperty = 1,
    cacheProperty,
    timeProperty,
    widthProperty,
    heightProperty,
    endProperty,
    rotateProperty
};

// Pixel buffers for the software renderer: 64-byte aligned rows, as mpv
// prefers, wrapped in a QImage that frees them.
QImage alignedImage(QSize size)
{
    const qsizetype stride = ((qsizetype(size.width()) * 4 + 63) / 64) * 64;
    const size_t bytes = size_t(stride) * size_t(size.height());
    void* data = std::aligned_alloc(64, ((bytes + 63) / 64) * 64);
    if (!data)
        return {};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
                  [](void* info) { std::free(info); }, data);
}

QSize fitInside(QSize size, QSize limit)
{
    if (size.isEmpty() || limit.isEmpty() || (size.width() <= limit.width() && size.height() <= limit.height()))
        return size;
    return size.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(2, 2));
}

bool isQuarterTurn(int degrees)
{
    return degrees % 180 == 90;
}

QSize turned(QSize size, int degrees)
{
    return isQuarterTurn(degrees) ? size.transposed() : size;
}

} // namespace

// The mpv core, its software render context and the thread that renders.
struct MediaPlayer::Engine {
    mpv_handle* handle = nullptr;
    mpv_render_context* render = nullptr;
    // The player the engine reports to; none once it is gone. Asked under
    // the lock, so that no report is on its way to a player that has gone.
    std::mutex ownerLock;
    MediaPlayer* owner = nullptr;
    std::atomic<bool> eventsQueued{false};

    std::thread renderThread;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool updateWanted = false;
    bool redrawWanted = false;
    // The size mpv renders (the picture before it is turned) and the
    // clockwise turn that shows it upright.
    QSize targetSize;
    int rotation = 0;
    // A source's own picture: a fixed render size and the painter of its
    // frames, with the playing time the painter draws a frame for.
    std::shared_ptr<const FramePainter> painter;
    std::atomic<double> frameTime{0};

    // The newest frame waiting for the main thread.
    std::mutex mailboxLock;
    QImage mailbox;
    bool deliveryQueued = false;

    std::vector<QImage> pool;
    QTimer* clock = nullptr;

    ~Engine()
    {
        if (renderThread.joinable()) {
            {
                std::lock_guard guard(lock);
                stopping = true;
            }
            wake.notify_all();
            renderThread.join();
        }
        if (render) {
            mpv_render_context_set_update_callback(render, nullptr, nullptr);
            mpv_render_context_free(render);
        }
        if (handle) {
            mpv_set_wakeup_callback(handle, nullptr, nullptr);
            mpv_terminate_destroy(handle);
        }
    }

    void setOption(const char* name, const QString& value)
    {
        if (mpv_set_option_string(handle, name, value.toUtf8().constData()) < 0)
            debugLog(QStringLiteral("Player option %1 was refused").arg(QLatin1String(name)));
    }

    void command(std::initializer_list<QByteArray> words, uint64_t reply = 0)
    {
        std::vector<const char*> arguments;
        for (const QByteArray& word : words)
            arguments.push_back(word.constData());
        arguments.push_back(nullptr);
        mpv_command_async(handle, reply, arguments.data());
    }

    void setProperty(const char* name, const QByteArray& value)
    {
        const char* text = value.constData();
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_STRING, &text);
    }

    void requestRedraw(QSize size, int degrees)
    {
        {
            std::lock_guard guard(lock);
            targetSize = size;
            rotation = degrees;
            redrawWanted = true;
        }
        wake.notify_all();
    }

    void setPainter(std::shared_ptr<const FramePainter> newPainter)
    {
        std::lock_guard guard(lock);
        painter = std::move(newPainter);
    }

    QImage bufferFor(QSize size)
    {
        for (QImage& image : pool)
            if (image.size() == size && image.isDetached())
                return image;
        QImage image = alignedImage(size);
        if (pool.size() >= 3)
            pool.erase(pool.begin());
        pool.push_back(image);
        return image;
    }

    void renderLoop()
    {
        for (;;) {
            bool redraw = false;
            QSize size;
            int degrees = 0;
            std::shared_ptr<const FramePainter> framePainter;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stopping || updateWanted || redrawWanted; });
                if (stopping)
                    return;
                redraw = redrawWanted;
                updateWanted = false;
                redrawWanted = false;
                size = targetSize;
                degrees = rotation;
                framePainter = painter;
            }
            const uint64_t flags = mpv_render_context_update(render);
            if (!(flags & MPV_RENDER_UPDATE_FRAME) && !redraw)
                continue;
            if (size.isEmpty()) {
                // No picture size known yet: let the frame go so playback never waits on us.
                int skip = 1;
                mpv_render_param skipParams[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context_render(render, skipParams);
                continue;
            }
            QImage image = bufferFor(size);
            if (image.isNull())
                continue;
            int dimensions[2] = {size.width(), size.height()};
            char format[] = "bgr0";
            // bits() first: a shared buffer is copied there, and the copy's
            // rows may be shorter than the pooled buffer's padded ones.
            uchar* pixels = image.bits();
            size_t stride = size_t(image.bytesPerLine());
            // This thread may wait for a frame's display time: the main thread never does.
            mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                         {MPV_RENDER_PARAM_SW_FORMAT, format},
                                         {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                         {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            if (mpv_render_context_render(render, params) < 0)
                continue;
            mpv_render_context_report_swap(render);
            // The fourth byte is left undefined by mpv; the image is opaque.
            for (int y = 0; y < size.height(); ++y) {
                auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < size.width(); ++x)
                    row[x] |= 0xff000000u;
            }
            if (framePainter)
                deliver(framePainter->paint(image, frameTime.load()));
            else
                deliver(degrees ? image.transformed(QTransform().rotate(degrees)) : image);
        }
    }

    void deliver(const QImage& image)
    {
        bool queue = false;
        {
            std::lock_guard guard(mailboxLock);
            mailbox = image;
            if (!deliveryQueued)
                queue = deliveryQueued = true;
        }
        if (queue)
            post(&MediaPlayer::takeFrame);
    }

    void post(void (MediaPlayer::*method)())
    {
        const std::lock_guard guard(ownerLock);
        if (owner)
            QMetaObject::invokeMethod(owner, method, Qt::QueuedConnection);
    }
};

MediaPlayer::MediaPlayer(QObject* parent)
    : MediaPlayer(Options(), parent)
{
}

MediaPlayer::MediaPlayer(const Options& options, QObject* parent)
    : QObject(parent)
    , m_engine(std::make_unique<Engine>())
    , m_maximumFrameSize(options.maximumFrameSize)
{
    Engine& engine = *m_engine;
    engine.owner = this;
    engine.clock = new QTimer(this);
    engine.clock->setTimerType(Qt::PreciseTimer);
    engine.clock->setInterval(timeReportMs);
    connect(engine.clock, &QTimer::timeout, this, &MediaPlayer::reportTime);
    // mpv parses numbers with the C library and refuses to start under a
    // locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
    engine.handle = mpv_create();
    if (!engine.handle) {
        debugLog(QStringLiteral("The playback engine could not be created"));
        return;
    }
    engine.setOption("vo", QStringLiteral("libmpv"));
    engine.setOption("hwdec", QStringLiteral("no"));
    engine.setOption("idle", QStringLiteral("yes"));
    engine.setOption("pause", QStringLiteral("yes"));
    engine.setOption("keep-open", QStringLiteral("yes"));
    engine.setOption("keep-open-pause", QStringLiteral("yes"));
    engine.setOption("hr-seek", QStringLiteral("yes"));
    // The software renderer cannot turn a picture (a phone's upright clip
    // makes it fail an assertion and abort): mpv leaves rotation to us, and
    // each frame is turned here after it is rendered.
    engine.setOption("video-rotate", QStringLiteral("no"));
    engine.setOption("audio-fallback-to-null", QStringLiteral("yes"));
    engine.setOption("audio-display", QStringLiteral("no"));
    // One sound format for every item and every piece of a sequence: the
    // output is never reopened at a border between pieces whose sound
    // differs, which would leave a gap (or, for a file output, start the
    // file again).
    engine.setOption("audio-samplerate", QStringLiteral("48000"));
    engine.setOption("audio-channels", QStringLiteral("stereo"));
    engine.setOption("audio-format", QStringLiteral("s16"));
    // Nothing but the media we hand over: no configuration, scripts, side
    // files, downloader hooks, on-screen display or key bindings of mpv's own.
    engine.setOption("config", QStringLiteral("no"));
    engine.setOption("load-scripts", QStringLiteral("no"));
    engine.setOption("ytdl", QStringLiteral("no"));
    engine.setOption("osc", QStringLiteral("no"));
    engine.setOption("osd-level", QStringLiteral("0"));
    engine.setOption("sub-auto", QStringLiteral("no"));
    engine.setOption("audio-file-auto", QStringLiteral("no"));
    engine.setOption("cover-art-auto", QStringLiteral("no"));
    engine.setOption("input-default-bindings", QStringLiteral("no"));
    engine.setOption("input-vo-keyboard", QStringLiteral("no"));
    engine.setOption("terminal", QStringLiteral("no"));
    // Without a sound server mpv would go on to SDL's output, whose set-up
    // is not safe while another player in this process sets up its own (a
    // crash in SDL). The sound servers and ALSA are; past them, no sound.
    engine.setOption("ao", options.audioOutput.isEmpty() ? QStringLiteral("pipewire,pulse,alsa") : options.audioOutput);
    if (!options.audioFile.isEmpty()) {
        engine.setOption("ao-pcm-file", options.audioFile);
        engine.setOption("ao-pcm-waveheader", QStringLiteral("yes"));
    }
    if (options.muted)
        engine.setOption("mute", QStringLiteral("yes"));

    if (mpv_initialize(engine.handle) < 0) {
        debugLog(QStringLiteral("The playback engine could not be started"));
        mpv_terminate_destroy(engine.handle);
        engine.handle = nullptr;
        return;
    }
    mpv_observe_property(engine.handle, pauseProperty, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(engine.handle, cacheProperty, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(engine.handle, timeProperty, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(engine.handle, widthProperty, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(engine.handle, heightProperty, "dheight", MPV_FORMAT_INT64);
    mpv_observe_property(engine.handle, endProperty, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(engine.handle, rotateProperty, "current-tracks/video/demux-rotation", MPV_FORMAT_INT64);

    mpv_set_wakeup_callback(
        engine.handle,
        [](void* data) {
            auto* engine = static_cast<Engine*>(data);
            if (!engine->eventsQueued.exchange(true))
                engine->post(&MediaPlayer::handleEvents);
        },
        &engine);

    char softwareApi[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, softwareApi}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&engine.render, engine.handle, params) < 0) {
        debugLog(QStringLiteral("The playback engine's renderer could not be created"));
        engine.render = nullptr;
    } else {
        mpv_render_context_set_update_callback(
            engine.render,
            [](void* data) {
                auto* engine = static_cast<Engine*>(data);
                {
                    std::lock_guard guard(engine->lock);
                    engine->updateWanted = true;
                }
                engine->wake.notify_all();
            },
            &engine);
        engine.renderThread = std::thread([&engine] { engine.renderLoop(); });
    }

}

MediaPlayer::~MediaPlayer()
{
    {
        const std::lock_guard guard(m_engine->ownerLock);
        m_engine->owner = nullptr;
    }
    // Ending mpv takes up to a few tenths of a second: on a thread of its
    // own, so that closing a window does not wait for it.
    Async::looseEnds().start([engine = std::shared_ptr<Engine>(std::move(m_engine))]() mutable { engine.reset(); });
}

bool MediaPlayer::isValid() const
{
    return m_engine->handle != nullptr;
}

void MediaPlayer::load(const PlaybackSource& source)
{
    pause();
    m_source = source;
    m_location = source.engineLocation();
    if (!source.isEmpty() && m_location.isEmpty())
        debugLog(QStringLiteral("A source that cannot be played was refused"));
    m_opened = false;
    m_endReached = false;
    m_pendingSeek.reset();
    m_seekInFlight = false;
    setPosition(0);
    m_frame = QImage();
    emit frameReady();
    const std::optional<PlaybackSource::Picture>& picture = source.picture();
    if (!picture && !m_fixedFrameSize.isEmpty()) {
        // The next item's own size takes over again.
        m_renderedSize = QSize();
        m_rotation = 0;
        if (!m_videoSize.isEmpty()) {
            m_videoSize = QSize();
            emit videoSizeChanged(m_videoSize);
        }
    }
    m_fixedFrameSize = picture ? fitInside(picture->frameSize, m_maximumFrameSize).expandedTo(QSize(2, 2)) : QSize();
    m_engine->setPainter(picture ? picture->painter : nullptr);
    if (m_engine->handle)
        m_engine->setProperty("keepaspect", picture && !picture->keepAspect ? "no" : "yes");
    if (picture) {
        m_engine->requestRedraw(m_fixedFrameSize, 0);
        const QSize shown = source.shownSize().value_or(m_fixedFrameSize);
        if (shown != m_videoSize) {
            m_videoSize = shown;
            emit videoSizeChanged(shown);
        }
    }
    updatePlaying();
    if (!m_engine->handle)
        return;
    if (m_location.isEmpty())
        m_engine->command({"stop"});
    else
        m_engine->command({"loadfile", m_location.toUtf8(), "replace"});
}

void MediaPlayer::unload()
{
    load(PlaybackSource());
}

void MediaPlayer::play()
{
    m_pauseRequested = false;
    if (m_engine->handle)
        m_engine->setProperty("pause", "no");
}

void MediaPlayer::pause()
{
    m_pauseRequested = true;
    if (m_engine->handle)
        m_engine->setProperty("pause", "yes");
}

void MediaPlayer::seek(double seconds)
{
    if (!hasItem() || !m_engine->handle)
        return;
    setPosition(seconds);
    if (!m_opened) {
        m_pendingSeek = seconds;
        return;
    }
    m_seekInFlight = true;
    m_engine->command({"seek", QByteArray::number(seconds, 'f', 6), "absolute+exact"}, seekReply);
}

void MediaPlayer::setAudioFilter(const QString& filter)
{
    m_audioFilter = filter;
    if (m_engine->handle)
        m_engine->setProperty("af", filter.toUtf8());
}

void MediaPlayer::stopTimeReports()
{
    m_timeReports = false;
    m_engine->clock->stop();
}

void MediaPlayer::takeFrame()
{
    QImage image;
    {
        std::lock_guard guard(m_engine->mailboxLock);
        image = std::move(m_engine->mailbox);
        m_engine->mailbox = QImage();
        m_engine->deliveryQueued = false;
    }
    if (image.isNull() || !hasItem())
        return;
    m_frame = image;
    ++m_frameCount;
    emit frameReady();
}

void MediaPlayer::reportTime()
{
    if (m_timeReports && m_playing && !m_pauseRequested && !m_seekInFlight)
        emit timeReport(m_position);
}

void MediaPlayer::updatePlaying()
{
    const bool playing = hasItem() && m_opened && !m_pausedProperty && !m_pausedForCache && !m_endReached;
    if (m_timeReports && playing) {
        if (!m_engine->clock->isActive())
            m_engine->clock->start();
    } else
        m_engine->clock->stop();
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void MediaPlayer::handleEvents()
{
    Engine& engine = *m_engine;
    engine.eventsQueued = false;
    if (!engine.handle)
        return;
    QPointer<MediaPlayer> self(this);
    QSize size = m_renderedSize;
    int rotation = m_rotation;
    for (;;) {
        mpv_event* event = mpv_wait_event(engine.handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            const bool present = property->format != MPV_FORMAT_NONE && property->data;
            switch (event->reply_userdata) {
            case pauseProperty:
                m_pausedProperty = present ? *static_cast<int*>(property->data) != 0 : true;
                break;
            case cacheProperty:
                m_pausedForCache = present && *static_cast<int*>(property->data) != 0;
                break;
            case endProperty:
                m_endReached = present && *static_cast<int*>(property->data) != 0;
                break;
            case timeProperty:
                if (present && !m_seekInFlight && m_opened)
                    setPosition(*static_cast<double*>(property->data));
                break;
            case widthProperty:
                size.setWidth(present ? int(*static_cast<int64_t*>(property->data)) : 0);
                break;
            case heightProperty:
                size.setHeight(present ? int(*static_cast<int64_t*>(property->data)) : 0);
                break;
            case rotateProperty:
                rotation = present ? int(((*static_cast<int64_t*>(property->data) % 360) + 360) % 360) : 0;
                // Only quarter turns are turned; anything else shows as stored.
                if (rotation % 90 != 0)
                    rotation = 0;
                break;
            default:
                break;
            }
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            char* path = mpv_get_property_string(engine.handle, "path");
            const bool current = path && hasItem() && QString::fromUtf8(path) == m_location;
            mpv_free(path);
            if (!current)
                break;
            m_opened = true;
            if (m_pendingSeek) {
                m_seekInFlight = true;
                setPosition(*m_pendingSeek);
                engine.command({"seek", QByteArray::number(*m_pendingSeek, 'f', 6), "absolute+exact"}, seekReply);
                m_pendingSeek.reset();
            }
            emit itemOpened();
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR && hasItem() && !m_opened) {
                const QString message = QString::fromUtf8(mpv_error_string(end->error));
                debugLog(QStringLiteral("The player could not open %1: %2").arg(m_location, message));
                emit itemFailed(message);
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            m_seekInFlight = false;
            emit seekCompleted();
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (event->reply_userdata == seekReply && event->error < 0)
                m_seekInFlight = false;
            break;
        default:
            break;
        }
        if (!self)
            return;
    }
    if (!m_fixedFrameSize.isEmpty()) {
        // A source that fixes its picture keeps its render size whatever
        // its pieces are; turning them is the painter's work.
        m_renderedSize = size;
        m_rotation = rotation;
    } else if (size != m_renderedSize || rotation != m_rotation) {
        m_renderedSize = size;
        m_rotation = rotation;
        engine.requestRedraw(turned(fitInside(turned(size, rotation), m_maximumFrameSize), rotation), rotation);
        const QSize shown = turned(size, rotation);
        if (shown != m_videoSize) {
            m_videoSize = shown;
            emit videoSizeChanged(shown);
        }
    }
    updatePlaying();
}

void MediaPlayer::setPosition(double seconds)
{
    m_position = seconds;
    m_engine->frameTime.store(seconds);
}
