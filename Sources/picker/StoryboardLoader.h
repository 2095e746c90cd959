#pragma once

#include "core/downloads/Storyboard.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// Preview frames of one video, cut from its storyboard's sprite sheets. Each
// sheet is fetched the first time a frame on it is asked for, shared by every
// request that comes while it is on its way, and kept decoded for the
// loader's life; a sheet that failed is fetched again by the next request.
// Main thread only; a frame that cannot be had is a null picture.
class StoryboardLoader : public QObject {
    Q_OBJECT
public:
    // How a sheet is fetched; tests count or hold fetches with their own.
    using Fetch = std::function<QFuture<QImage>(const QUrl& url)>;

    explicit StoryboardLoader(const Storyboard& storyboard, QObject* parent = nullptr);
    StoryboardLoader(const Storyboard& storyboard, Fetch fetch, QObject* parent = nullptr);
    // Requests still waiting get a null picture.
    ~StoryboardLoader() override;

    const Storyboard& storyboard() const { return m_storyboard; }

    // The frame that shows a time.
    QFuture<QImage> frame(double seconds);
    // At most `count` frames over the stretch, in time order, fetched one
    // after the other; frames that cannot be had are left out. Cancelling the
    // future stops the strip before its next frame (a sheet on its way still
    // arrives and is kept).
    QFuture<QList<QImage>> strip(int count, double from, double duration);

    // Sheets decoded and kept so far.
    qsizetype cachedSheets() const { return m_sheets.size(); }

private:
    using Waiter = std::shared_ptr<QPromise<QImage>>;

    QFuture<QImage> sheet(qint64 index);
    void sheetArrived(qint64 index, const QImage& image);

    Storyboard m_storyboard;
    Fetch m_fetch;
    QNetworkAccessManager* m_network = nullptr;
    QHash<qint64, QImage> m_sheets;
    // Per sheet on its way, everyone waiting for it.
    QHash<qint64, QList<Waiter>> m_inFlight;
};
