#pragma once

#include "core/reframe/LayoutPlan.h"
#include "core/reframe/Reframe.h"

#include <QList>
#include <QString>

#include <optional>

// The face cam layouts the split demo studies, and how each is framed: the
// face crop sits on a 480 × 360 face cam box in the bottom-left corner of the
// source, 40 px in from the left and bottom edges, and is zoomed to just span
// that box's width in the face panel's shape.
namespace SplitLayouts {

struct Layout {
    QString name; // in file names and log lines
    double faceFraction = Reframe::defaultFaceFraction;
    bool faceOnTop = true;
};

// In the order they are studied.
QList<Layout> all();

// The vertical split framing of the layout for a source of w × h pixels, the
// face crop on the corner box; none when such a framing has no face panel.
std::optional<Reframe> framing(const Layout& layout, int width, int height);

// The plan's panels as "<role> y <top> h <height>", upper first, joined by ", ".
QString panelText(const LayoutPlan& plan);

// What the framing controls show in the settings picture.
Reframe settingsFraming();

} // namespace SplitLayouts
