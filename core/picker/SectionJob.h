#pragma once

#include "core/downloads/OutputFormat.h"
#include "core/downloads/SectionRequest.h"

#include <QString>
#include <QUuid>

#include <optional>

// One download queued in the section picker. The job carries the link, title
// and length of the video it was queued for, so reading another link while it
// waits never changes what it downloads or what the clip is called.
struct SectionJob {
    struct State {
        enum class Kind { downloading, ready, failed, waiting };

        Kind kind = Kind::waiting;
        double fraction = 0;               // downloading: 0…1
        QUuid clipID;                      // ready: the library clip
        std::optional<double> inPoint;     // ready: the section inside the clip,
        std::optional<double> outPoint;    // none for a whole video
        QString message;                   // failed

        static State waiting() { return {}; }
        static State downloading(double fraction) { return {Kind::downloading, fraction, {}, {}, {}, {}}; }
        static State ready(const QUuid& clipID, std::optional<double> inPoint, std::optional<double> outPoint)
        {
            return {Kind::ready, 0, clipID, inPoint, outPoint, {}};
        }
        static State failed(const QString& message) { return {Kind::failed, 0, {}, {}, {}, message}; }

        bool operator==(const State&) const = default;
    };

    QUuid id;
    std::optional<SectionRequest> section;  // none: the whole video
    OutputFormat format = OutputFormat::mp4;
    bool opensWhenReady = false;
    State state;
    // The video as it was when the job was queued.
    QString link;
    QString videoTitle;
    std::optional<double> videoDuration;

    bool isPending() const { return state.kind == State::Kind::waiting || state.kind == State::Kind::downloading; }

    // The library title of the downloaded clip: the video's title, followed
    // for a section by its clock range, "Title (1:30–2:30)".
    QString clipTitle() const;
    // The range named in the "ready" toast: "Whole video" or "1:30 – 2:30".
    QString label() const;
    // Where the section lies inside the downloaded clip (the file starts up to
    // 3 s before it), each point cut at the clip's probed length; none and
    // none for a whole video.
    std::pair<std::optional<double>, std::optional<double>> pointsInClip(double clipDuration) const;

    bool operator==(const SectionJob&) const = default;
};
