#pragma once

#include "core/captions/CaptionStyle.h"

#include <QObject>

// A caption style that several views edit: each reads it, writes a changed
// style back, and follows its signal. Its owner (the caption controller's
// panel, the editor's inspector) connects it to wherever the style lives.
// Main thread only.
class CaptionStyleBinding : public QObject {
    Q_OBJECT
public:
    explicit CaptionStyleBinding(QObject* parent = nullptr);
    explicit CaptionStyleBinding(const CaptionStyle& style, QObject* parent = nullptr);

    const CaptionStyle& value() const { return m_style; }
    // Signals only when the style differs.
    void set(const CaptionStyle& style);

signals:
    void changed(const CaptionStyle& style);

private:
    CaptionStyle m_style;
};
