/*
 * Times named pieces of work against two clocks: one process-wide clock, started at load, stamps
 * every line with time since launch, and each PieceLog's own timer gives its length, logged once
 * from end() or the destructor.
 */
#include "kit/PieceLog.h"

#include "core/log/DebugLog.h"

namespace {

// Started while the program is loaded, before main().
const QElapsedTimer& launchClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

// Calling launchClock() here starts the clock during static initialisation rather than at the
// first log line.
[[maybe_unused]] const bool startedAtLoad = (launchClock(), true);

} // namespace

PieceLog::PieceLog(QString piece) : m_piece(std::move(piece))
{
    m_clock.start();
    debugLog(m_piece + QStringLiteral(": begins at +%1 ms").arg(sinceLaunch()));
}

PieceLog::~PieceLog()
{
    end();
}

void PieceLog::end(const QString& outcome)
{
    if (m_ended)
        return;
    m_ended = true;
    debugLog(m_piece + QStringLiteral(": %1 ms, ended at +%2 ms").arg(m_clock.elapsed()).arg(sinceLaunch())
             + (outcome.isEmpty() ? QString() : QStringLiteral(" (") + outcome + QLatin1Char(')')));
}

qint64 PieceLog::sinceLaunch()
{
    return launchClock().elapsed();
}
