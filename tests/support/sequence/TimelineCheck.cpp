/*
 * Walks the timeline's pieces in order, checking each one against a running sum of trimmed lengths
 * and against SequenceEditing's lookup, then compares the total.
 */
#include "TimelineCheck.h"

#include "core/sequence/SequenceEditing.h"

#include <gtest/gtest.h>

namespace TimelineCheck {

void expectConsistent(const TimelineModel& model, const std::string& when)
{
    double sum = 0;
    double previousStart = -1;
    for (qsizetype i = 0; i < model.clips().size(); ++i) {
        const TimelineClip& clip = model.clips()[i];
        EXPECT_GT(clip.trimmedDuration(), 0) << when;
        const double start = model.startTime(clip.id);
        EXPECT_GT(start, previousStart) << when;
        // Each start must equal the sum of the lengths before it: lengths 3 and 2 give starts 0
        // and 3, and a total of 5.
        EXPECT_DOUBLE_EQ(start, sum) << when;
        const auto located = SequenceEditing::locate(start, model.clips());
        // ASSERT leaves the function at the first failed lookup, because located is dereferenced
        // on the next line.
        ASSERT_TRUE(located) << when;
        EXPECT_EQ(located->index, i) << when;
        previousStart = start;
        sum += clip.trimmedDuration();
    }
    // The 1e-9 tolerance allows for rounding when the total is summed differently.
    EXPECT_NEAR(SequenceEditing::totalDuration(model.clips()), sum, 1e-9) << when;
}

} // namespace TimelineCheck
