#pragma once

#include "core/downloads/ReplayAnalysis.h"
#include "core/downloads/Storyboard.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

// What the downloader reports about a link before anything is downloaded.
struct VideoDetails {
    struct Chapter {
        QString title;
        double start = 0;
        double end = 0;
        bool operator==(const Chapter&) const = default;
    };

    // The details JSON was not one video's details.
    class ParseError : public std::exception {
    public:
        const char* what() const noexcept override { return "notAVideo"; }
    };

    // Stream addresses on the main video site's media servers only play with
    // that site's own signatures; they are never chosen for the preview.
    static inline const QString excludedHostSuffix = QStringLiteral("googlevideo.com");

    QString title;
    std::optional<double> duration;
    std::optional<QString> uploader;
    std::optional<QString> thumbnailURL;
    QList<Chapter> chapters;
    std::optional<Storyboard> storyboard;
    std::optional<QString> previewURL;
    QList<ReplayPoint> replayHeat;

    // Reads yt-dlp's "--dump-single-json" object; throws ParseError.
    static VideoDetails parse(const QByteArray& json);

    bool operator==(const VideoDetails&) const = default;
};
