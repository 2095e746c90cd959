#include "core/picker/FailureMessage.h"
#include "core/picker/SectionJob.h"

#include <gtest/gtest.h>

namespace {

SectionJob jobFor(std::optional<SectionRequest> section)
{
    SectionJob job;
    job.section = section;
    job.videoTitle = QStringLiteral("Big Match");
    return job;
}

TEST(SectionJob, TitleLabelAndPointsOfTheClip)
{
    using Points = std::pair<std::optional<double>, std::optional<double>>;
    const struct {
        const char* name;
        std::optional<SectionRequest> section;
        double clipDuration;
        const char* title;
        const char* label;
        Points points;
    } cases[] = {
        {"a section inside a long video", SectionRequest(90, 100), 16, "Big Match (1:30\u20131:40)", "1:30 \u2013 1:40",
         {3.0, 13.0}},
        {"a minute and more", SectionRequest(90, 150), 66, "Big Match (1:30\u20132:30)", "1:30 \u2013 2:30",
         {3.0, 63.0}},
        {"near the start the file begins at 0", SectionRequest(1, 5), 8, "Big Match (0:01\u20130:05)",
         "0:01 \u2013 0:05", {1.0, 5.0}},
        {"a clip shorter than the section", SectionRequest(10, 30), 20, "Big Match (0:10\u20130:30)",
         "0:10 \u2013 0:30", {3.0, 20.0}},
        {"the whole video", std::nullopt, 300, "Big Match", "Whole video", {std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionJob job = jobFor(c.section);
        EXPECT_EQ(job.clipTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(job.label(), QString::fromUtf8(c.label));
        EXPECT_EQ(job.pointsInClip(c.clipDuration), c.points);
    }
}

TEST(SectionJob, PendingWhileWaitingOrDownloading)
{
    SectionJob job;
    EXPECT_TRUE(job.isPending());
    job.state = SectionJob::State::downloading(0.4);
    EXPECT_TRUE(job.isPending());
    job.state = SectionJob::State::ready(QUuid::createUuid(), 3, 13);
    EXPECT_FALSE(job.isPending());
    job.state = SectionJob::State::failed(QStringLiteral("Private video"));
    EXPECT_FALSE(job.isPending());
    // States compare with their payloads.
    EXPECT_NE(SectionJob::State::downloading(0.4), SectionJob::State::downloading(0.5));
}

TEST(FailureMessage, LastLineWithoutTheDownloadersPrefix)
{
    const struct {
        const char* description;
        const char* expected;
    } cases[] = {
        {"ERROR: [generic] Unsupported URL: https://example.com/", "[generic] Unsupported URL: https://example.com/"},
        {"  [info] reading\nERROR: Private video\n\n", "Private video"},
        {"first\r\nsecond\rthird", "third"},
        {"one\u2028two\u2029three\u0085four", "four"},
        {"one\x0Btwo\x0Cthree", "three"},
        {"ERROR: ERROR: twice", "twice"},
        {"yt-dlp not found", "yt-dlp not found"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(failureMessage(QString::fromUtf8(c.description)), QString::fromUtf8(c.expected));
    }
}

} // namespace
