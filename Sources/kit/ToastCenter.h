#pragma once

#include "kit/ToastMessage.h"

#include <QObject>

#include <optional>

class QTimer;

// The current toast of one window. show() replaces any message at once and
// clears it after its seconds unless a later show() or dismiss() came first;
// there is no queue. Main thread only.
class ToastCenter : public QObject {
    Q_OBJECT
public:
    explicit ToastCenter(QObject* parent = nullptr);

    const std::optional<ToastMessage>& current() const { return m_current; }

    void show(const ToastMessage& message, double seconds);
    void dismiss();

    // How long the change of the last currentChanged() is animated, in seconds.
    double animationSeconds() const { return m_animationSeconds; }

signals:
    void currentChanged();

private:
    void setCurrent(const std::optional<ToastMessage>& message, double animationSeconds);

    std::optional<ToastMessage> m_current;
    QTimer* m_dismissTimer = nullptr;
    double m_animationSeconds = 0;
};
