#pragma once

#include <QObject>

// One time of a window's model (a selection's start or end, in seconds),
// shared by the views that show and edit it: each reads it, writes a new
// value back, and follows its signal. The model owns it. Main thread only.
class SecondsBinding : public QObject {
    Q_OBJECT
public:
    explicit SecondsBinding(double seconds = 0, QObject* parent = nullptr);

    double value() const { return m_seconds; }
    // Signals only when the time differs.
    void set(double seconds);

signals:
    void changed(double seconds);

private:
    double m_seconds;
};
