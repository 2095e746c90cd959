#pragma once

#include "core/reframe/Reframe.h"

#include <QWidget>

// Three buttons that pick a vertical layout in one click. A choice is only
// handed on: what it does (finding the face for the face cam layout, say) is
// the caller's.
class LayoutShortcuts : public QWidget {
    Q_OBJECT
public:
    // Side by side, or one above the other for a narrow column.
    explicit LayoutShortcuts(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

signals:
    void choose(Reframe::Style style);
};
