#pragma once

#include <QList>
#include <QString>

#include <optional>

// A video site's sprite sheets of small preview frames: every sheet holds the
// same grid of tiles, row by row, covering `duration` seconds of the video.
struct Storyboard {
    struct Sheet {
        QString url;
        double duration = 0;
        bool operator==(const Sheet&) const = default;
    };
    struct Tile {
        qint64 sheet = 0;
        qint64 column = 0;
        qint64 row = 0;
        bool operator==(const Tile&) const = default;
    };

    QList<Sheet> sheets;
    qint64 columns = 0;
    qint64 rows = 0;
    qint64 tileWidth = 0;
    qint64 tileHeight = 0;
    double framesPerSecond = 0;

    double secondsPerFrame() const { return framesPerSecond > 0 ? 1.0 / framesPerSecond : 0; }

    // The tile that shows time t; nothing for a storyboard without a usable
    // grid or rate, or a time that is not finite.
    std::optional<Tile> tile(double t) const;

    bool operator==(const Storyboard&) const = default;
};
