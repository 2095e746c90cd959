#pragma once

#include "sequence/TimelineModel.h"

#include <string>

namespace TimelineCheck {

// The timeline holds together: every piece has a length, the pieces start one
// after another, the total is the sum of the lengths and each start locates
// its own piece. Failures name `when`.
void expectConsistent(const TimelineModel& model, const std::string& when);

} // namespace TimelineCheck
