/*
 * Gives preview frames cut from a storyboard's sprite sheets, fetching each sheet at most once
 * while it is on its way. sheet() answers from the cache, joins a fetch in flight, or starts a
 * fetch and records its waiters. sheetArrived() hands the result to every waiter and keeps it only
 * when it is not null. frame() cuts one tile from a sheet. strip() chains frame() calls one after
 * the other.
 */
#include "picker/StoryboardLoader.h"

#include "picker/SheetFetch.h"
#include "core/picker/StoryboardFrames.h"

#include <QNetworkAccessManager>
#include <QPointer>

StoryboardLoader::StoryboardLoader(const Storyboard& storyboard, QObject* parent)
    : QObject(parent), m_storyboard(storyboard), m_network(new QNetworkAccessManager(this))
{
    QNetworkAccessManager* network = m_network;
    // The fetch holds the manager by raw pointer; the manager is a child of the loader, so it
    // lives exactly as long as the loader.
    m_fetch = [network](const QUrl& url) { return SheetFetch::fetch(network, url); };
}

// With an injected fetch, no network manager is made and m_network stays null.
StoryboardLoader::StoryboardLoader(const Storyboard& storyboard, Fetch fetch, QObject* parent)
    : QObject(parent), m_storyboard(storyboard), m_fetch(std::move(fetch))
{
}

StoryboardLoader::~StoryboardLoader()
{
    // Without this, a caller waiting on a sheet still in flight would never get an answer once the
    // loader is gone.
    for (const QList<Waiter>& waiters : std::as_const(m_inFlight))
        for (const Waiter& waiter : waiters) {
            waiter->addResult(QImage());
            waiter->finish();
        }
}

QFuture<QImage> StoryboardLoader::sheet(qint64 index)
{
    if (const auto cached = m_sheets.constFind(index); cached != m_sheets.cend())
        return QtFuture::makeReadyFuture(*cached);
    // Each waiter has a future of its own: a future takes one continuation.
    auto waiter = std::make_shared<QPromise<QImage>>();
    waiter->start();
    QFuture<QImage> future = waiter->future();
    // A second request for a sheet already being fetched only adds a waiter; no second download is
    // started.
    if (auto waiting = m_inFlight.find(index); waiting != m_inFlight.end()) {
        waiting->append(waiter);
        return future;
    }
    // An out-of-range index or a non-web address is answered at once and is never recorded as in
    // flight.
    if (index < 0 || index >= m_storyboard.sheets.size()) {
        waiter->addResult(QImage());
        waiter->finish();
        return future;
    }
    const QUrl url(m_storyboard.sheets.at(index).url, QUrl::StrictMode);
    if (!SheetFetch::isWebAddress(url)) {
        waiter->addResult(QImage());
        waiter->finish();
        return future;
    }
    m_inFlight.insert(index, {waiter});
    // The continuation is bound to the loader, so Qt drops it if the loader is destroyed first,
    // and the destructor then answers the waiters.
    m_fetch(url).then(this, [this, index](QFuture<QImage> done) {
        QImage image;
        try {
            image = done.result();
        } catch (...) {
        }
        sheetArrived(index, image);
    });
    return future;
}

void StoryboardLoader::sheetArrived(qint64 index, const QImage& image)
{
    // Taking the entry out means a failed sheet, which is not cached, is fetched afresh on the
    // next request.
    const QList<Waiter> waiters = m_inFlight.take(index);
    if (!image.isNull())
        m_sheets.insert(index, image);
    for (const Waiter& waiter : waiters) {
        waiter->addResult(image);
        waiter->finish();
    }
}

QFuture<QImage> StoryboardLoader::frame(double seconds)
{
    const std::optional<Storyboard::Tile> tile = m_storyboard.tile(seconds);
    if (!tile)
        return QtFuture::makeReadyFuture(QImage());
    // The continuation gets its own copy of the storyboard, so it never touches the loader's copy.
    const Storyboard storyboard = m_storyboard;
    return sheet(tile->sheet).then(this, [storyboard, tile](const QImage& sheet) {
        if (sheet.isNull())
            return QImage();
        // A tile that falls outside the sheet's real size has no rectangle, and the result is a
        // null picture.
        const std::optional<QRect> rect = StoryboardFrames::tileRect(storyboard, *tile, sheet.size());
        return rect ? sheet.copy(*rect) : QImage();
    });
}

QFuture<QList<QImage>> StoryboardLoader::strip(int count, double from, double duration)
{
    struct Run {
        QPromise<QList<QImage>> promise;
        QList<double> times;
        QList<QImage> frames;
        qsizetype next = 0;
    };
    auto run = std::make_shared<Run>();
    // For a count of 3, there are three times; each frame is asked for only after the one before
    // it is settled.
    run->times = StoryboardFrames::stripTimes(count, from, duration);
    run->promise.start();
    QFuture<QList<QImage>> future = run->promise.future();

    // One frame after the other, so a strip over one sheet fetches it once.
    // Each pending frame holds the next step; the step holds itself weakly,
    // so a chain dropped with the loader frees the run and cancels the future.
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakStep = step;
    QPointer<StoryboardLoader> self(this);
    *step = [run, self, weakStep] {
        // The chain ends when the loader is gone, the future is cancelled, or the times run out,
        // and it delivers the frames gathered so far.
        if (!self || run->promise.isCanceled() || run->next >= run->times.size()) {
            run->promise.addResult(run->frames);
            run->promise.finish();
            return;
        }
        const double time = run->times.at(run->next++);
        // The locked pointer is the only strong reference that keeps the step alive while this
        // frame is pending. The local step is released when strip() returns.
        self->frame(time).then(self, [run, next = weakStep.lock()](const QImage& picture) {
            if (!picture.isNull())
                run->frames.append(picture);
            (*next)();
        });
    };
    (*step)();
    return future;
}
