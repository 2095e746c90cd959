#pragma once

#include "core/captions/Headline.h"

#include <QObject>

// The headline a window edits, shared by the headline layer and the window's
// model: each reads it, writes a changed headline back and follows its
// signal. The model owns it. Main thread only.
class HeadlineBinding : public QObject {
    Q_OBJECT
public:
    explicit HeadlineBinding(QObject* parent = nullptr);
    explicit HeadlineBinding(const Headline& headline, QObject* parent = nullptr);

    const Headline& value() const { return m_headline; }
    // Signals only when the headline differs.
    void set(const Headline& headline);

signals:
    void changed(const Headline& headline);

private:
    Headline m_headline;
};
