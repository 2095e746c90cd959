/*
 * Answers, for a list of paths, whether each file plays and how its picture is turned. A file is
 * probed only when its size or modification time differs from the entry remembered for it. The
 * lock is held while reading and writing remembered entries, but not during the probes.
 */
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
constexpr size_t probesAtOnce = 6;

} // namespace

QHash<QString, SourceCheck::Facts> SourceCheck::factsNow(const QStringList& paths)
{
    QHash<QString, Facts> result;
    struct Unknown {
        QString path;
        Known known;
    };
    std::vector<Unknown> unknown;
    {
        const QMutexLocker locker(&m_lock);
        for (const QString& path : paths) {
            // A repeated path is handled once.
            if (result.contains(path))
                continue;
            const QFileInfo info(path);
            // Missing, unreadable or empty files get the default facts (not readable, no turn)
            // without a probe, and they are not remembered.
            if (!info.isFile() || !info.isReadable() || info.size() <= 0) {
                result.insert(path, Facts{});
                continue;
            }
            const auto found = m_known.constFind(path);
            if (found != m_known.cend() && found->size == info.size() && found->modified == info.lastModified()) {
                result.insert(path, found->facts);
                continue;
            }
            result.insert(path, Facts{});
            unknown.push_back(Unknown{path, Known{info.size(), info.lastModified(), Facts{}}});
        }
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // Each thread takes the next index from the shared counter until the list runs out, so no
        // file is probed twice.
        for (size_t i = next++; i < unknown.size(); i = next++) {
            const MediaProbe::Info info = MediaProbe::probeNow(unknown[i].path);
            unknown[i].known.facts = Facts{info.duration > 0, info.rotation};
        }
    };
    std::vector<std::thread> workers;
    // The calling thread is one of the workers. With 10 unknown files, 5 threads start and the
    // caller makes the sixth; with one file, no thread starts.
    for (size_t i = 1; i < std::min(unknown.size(), probesAtOnce); ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    const QMutexLocker locker(&m_lock);
    for (const Unknown& checked : unknown) {
        m_known.insert(checked.path, checked.known);
        result.insert(checked.path, checked.known.facts);
    }
    return result;
}
