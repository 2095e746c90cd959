#include "sequence/SourceCheck.h"

#include "library/MediaProbe.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Probes at once: ffprobe mostly waits on the disk.
constexpr int probesAtOnce = 6;

} // namespace

QHash<QString, bool> SourceCheck::readableNow(const QStringList& paths)
{
    QHash<QString, bool> result;
    struct Unknown {
        QString path;
        Known known;
    };
    std::vector<Unknown> unknown;
    {
        const QMutexLocker locker(&m_lock);
        for (const QString& path : paths) {
            if (result.contains(path))
                continue;
            const QFileInfo info(path);
            if (!info.isFile() || !info.isReadable() || info.size() <= 0) {
                result.insert(path, false);
                continue;
            }
            const auto found = m_known.constFind(path);
            if (found != m_known.cend() && found->size == info.size() && found->modified == info.lastModified()) {
                result.insert(path, found->readable);
                continue;
            }
            result.insert(path, false);
            unknown.push_back(Unknown{path, Known{info.size(), info.lastModified(), false}});
        }
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < unknown.size(); i = next++)
            unknown[i].known.readable = MediaProbe::probeNow(unknown[i].path).duration > 0;
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < std::min<size_t>(unknown.size(), probesAtOnce); ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    const QMutexLocker locker(&m_lock);
    for (const Unknown& checked : unknown) {
        m_known.insert(checked.path, checked.known);
        result.insert(checked.path, checked.known.readable);
    }
    return result;
}
