#pragma once

#include "core/reframe/Reframe.h"

#include <QObject>

// The framing a window edits, shared by its framing views: each view reads it
// and writes a changed framing back, and every view (and the window's model)
// follows its signal. The window's model owns it. Main thread only.
class ReframeBinding : public QObject {
    Q_OBJECT
public:
    explicit ReframeBinding(QObject* parent = nullptr);
    explicit ReframeBinding(const Reframe& reframe, QObject* parent = nullptr);

    const Reframe& value() const { return m_reframe; }
    // Signals only when the framing differs.
    void set(const Reframe& reframe);

signals:
    void changed(const Reframe& reframe);

private:
    Reframe m_reframe;
};
