/*
 * Checks how SectionRequest widens a requested span into a download range, places the trim points
 * inside the downloaded piece, and keeps its own bounds ordered and finite.
 */
#include "core/downloads/SectionRequest.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SectionRequest, WidensTheSectionAndPlacesTheTrimPoints)
{
    const struct {
        double start, end;
        std::optional<double> length;
        const char* argument;
        double inPoint, outPoint;
    } cases[] = {
        {12, 45, 600, "*9.000-48.000", 3, 36},
        {1.5, 20, std::nullopt, "*0.000-23.000", 1.5, 20},
        {590, 599, 600, "*587.000-600.000", 3, 12},
        {5, 10, 0, "*2.000-13.000", 3, 8},
        {700, 710, 600, "*697.000-697.000", 3, 13},
        {0.25, 0.75, 30, "*0.000-3.750", 0.25, 0.75},
        {5, 10, -4, "*2.000-13.000", 3, 8},
    };
    // Each bound is padded by 3 s and clamped to 0 and to a known positive length, and the trim
    // points are measured from the padded start: 12 to 45 downloads 9 to 48 and trims at 12 - 9 =
    // 3 and 45 - 9 = 36. A length that is 0, negative or absent counts as unknown. An end clamped
    // below the padded start is raised to it, as in 697-697.
    for (const auto& c : cases) {
        const SectionRequest request(c.start, c.end);
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(request.downloadSectionsArgument(c.length), QString::fromLatin1(c.argument));
        const auto trim = request.trimPoints(c.length);
        EXPECT_DOUBLE_EQ(trim.inPoint, c.inPoint);
        EXPECT_DOUBLE_EQ(trim.outPoint, c.outPoint);
    }
}

TEST(SectionRequest, ConstructionKeepsTheBoundsInOrder)
{
    // Construction lifts a negative start to 0 and raises an end that comes before the start up to
    // the start, so 10 to 4 becomes a span of zero length.
    EXPECT_EQ(SectionRequest(-2, 5), SectionRequest(0, 5));
    EXPECT_EQ(SectionRequest(10, 4), SectionRequest(10, 10));
    EXPECT_DOUBLE_EQ(SectionRequest(10, 4).duration(), 0);
    EXPECT_EQ(SectionRequest(12, 45).paddedRange(600), (SectionRequest::Range{9, 48}));
}

TEST(SectionRequest, BoundsThatAreNotFiniteAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SectionRequest::fromBounds(nan, 10), std::nullopt);
    EXPECT_EQ(SectionRequest::fromBounds(0, inf), std::nullopt);
    EXPECT_EQ(SectionRequest::fromBounds(-inf, 3), std::nullopt);
    EXPECT_EQ(SectionRequest::fromBounds(2, 8), SectionRequest(2, 8));
    // The constructor itself keeps an infinite bound; only fromBounds refuses bounds that are not
    // finite.
    EXPECT_FALSE(SectionRequest(0, inf).isFinite());
}

TEST(SectionRequest, ArgumentUsesAPointWhateverTheLocale)
{
    const QLocale before;
    // German writes decimals with a comma, so this shows the argument is formatted independently
    // of the default locale. The previous default is restored afterwards so that later tests are
    // not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SectionRequest(12.5, 20.25).downloadSectionsArgument(), QStringLiteral("*9.500-23.250"));
    QLocale::setDefault(before);
}

} // namespace
