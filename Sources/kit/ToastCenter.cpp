/*
 * Keeps one window's current toast and expires it with a single-shot timer; every change goes
 * through setCurrent(), which also records the animation length.
 */
#include "kit/ToastCenter.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
constexpr double showAnimation = 0.25;
constexpr double expireAnimation = 0.3;
constexpr double dismissAnimation = 0.2;
} // namespace

ToastCenter::ToastCenter(QObject* parent)
    : QObject(parent)
    , m_dismissTimer(new QTimer(this))
{
    // The timer belongs to the center, so a window that closes while a toast
    // is pending takes its wake-up with it.
    m_dismissTimer->setSingleShot(true);
    m_dismissTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dismissTimer, &QTimer::timeout, this, [this] { setCurrent(std::nullopt, expireAnimation); });
}

void ToastCenter::show(const ToastMessage& message, double seconds)
{
    m_dismissTimer->stop();
    setCurrent(message, showAnimation);
    // Clamped so the int given to start() cannot overflow: 2.5 s gives 2500 ms, and infinite or
    // NaN seconds give 2e9 ms.
    const double milliseconds = std::isfinite(seconds) ? std::clamp(seconds * 1000, 0.0, 2.0e9) : 2.0e9;
    m_dismissTimer->start(int(std::llround(milliseconds)));
}

void ToastCenter::dismiss()
{
    m_dismissTimer->stop();
    setCurrent(std::nullopt, dismissAnimation);
}

void ToastCenter::setCurrent(const std::optional<ToastMessage>& message, double animationSeconds)
{
    const bool changed = message != m_current;
    m_current = message;
    m_animationSeconds = animationSeconds;
    // An equal message still emits, so the overlay hears of every show(); clearing an already
    // empty center emits nothing.
    if (changed || message)
        emit currentChanged();
}
