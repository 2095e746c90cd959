#pragma once

#include "core/reframe/LayoutPlan.h"

#include <QString>
#include <QStringList>

// A layout plan as filter-graph statements from one pad to another. Geometry
// only, so the export keeps the say over rate, pixel format and timing.
namespace ReframeFilter {

// `input` and `output` are bare pad labels; `prefix` goes in front of every
// intermediate label so that several stages can share one graph. The caller
// joins the statements with ";".
QStringList chain(const LayoutPlan& plan, const QString& input, const QString& output, const QString& prefix);

} // namespace ReframeFilter
