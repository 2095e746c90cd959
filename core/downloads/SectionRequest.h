#pragma once

#include <QString>

#include <optional>

// The part of a video the user wants. It is downloaded a little wider on each
// side, so a trim can still move a bit; the trim points say where the wanted
// part lies inside that wider file.
struct SectionRequest {
    static constexpr double padding = 3.0;

    double start = 0;
    double end = 0;

    SectionRequest() = default;
    // start is raised to 0, end to start.
    SectionRequest(double start, double end);

    // A request, or nothing when a bound is not a finite number.
    static std::optional<SectionRequest> fromBounds(double start, double end);

    double duration() const { return end - start; }
    bool isFinite() const;

    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };
    struct TrimPoints {
        double inPoint = 0;
        double outPoint = 0;
        bool operator==(const TrimPoints&) const = default;
    };

    // The range downloaded: padded on both sides, never below 0, and cut at a
    // known video length (a missing or non-positive length leaves it open).
    Range paddedRange(std::optional<double> videoDuration = std::nullopt) const;
    // The downloader's section argument, "*lower-upper" with three decimals.
    QString downloadSectionsArgument(std::optional<double> videoDuration = std::nullopt) const;
    // Where start and end lie inside the padded download.
    TrimPoints trimPoints(std::optional<double> videoDuration = std::nullopt) const;

    bool operator==(const SectionRequest&) const = default;
};
