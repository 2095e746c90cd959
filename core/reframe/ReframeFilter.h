#pragma once

#include "reframe/LayoutPlan.h"

#include <QString>
#include <QStringList>

// The reframing stage of an export's filter graph: a layout plan written as
// ffmpeg filtergraph statements that read the source picture from one pad and
// leave the reframed picture, at the plan's output size, on another. It sets
// nothing but geometry; frame rate, pixel format and timing are the export's.
namespace ReframeFilter {

// `input` and `output` are bare pad labels; `prefix` goes in front of every
// intermediate label so that several stages can share one graph. The caller
// joins the statements with ";".
QStringList chain(const LayoutPlan& plan, const QString& input, const QString& output, const QString& prefix);

} // namespace ReframeFilter
