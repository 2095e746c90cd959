#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One stage of an export's picture: filter-graph statements that read the
// picture from one pad and leave the changed picture on another. The stages
// run in a fixed order (reframing, captions with the headline, branding), each
// reading the pad the previous one wrote.
struct FilterStage {
    // Files the stage reads beside the clip (a logo, say). Each joins the
    // command as "-i" and the path right after the clip's own input.
    QStringList inputs;
    // The statements from the input pad to the output pad (bare labels, no
    // brackets). firstInput is the ffmpeg input number of the first file in
    // `inputs`, so that its picture is the pad firstInput + ":v".
    std::function<QStringList(const QString& input, const QString& output, int firstInput)> statements;
};

// What the picture and sound stages add to a one-clip export. Only a video
// MP4 with a known frame size gets any: MP3 exports, audio clips and clips
// without a frame size are never reframed, captioned, branded or censored.
struct ExportStages {
    // The output frame when the picture is reframed to another shape; absent
    // keeps the clip's own frame (and leaves the size out of the file name).
    std::optional<QSize> reframedSize;
    // In order: reframing, captions with the headline, branding.
    QList<FilterStage> picture;
    // The sound's statements, from the pad "0:a" to the pad "outa" (censoring).
    QStringList sound;
    // Files the stages wrote into the work folder; removed after success.
    QStringList scratchFiles;
};

// What the stages of a one-clip export are built from. They are built once the
// export's work folder exists, so they can write their files into it.
struct ExportStageContext {
    QString workFolder;
    QSize sourceSize; // the clip's frame in whole pixels
    double inPoint = 0;
    double outPoint = 0;
    double duration = 0; // of the output
    bool hasAudio = false;
};

// The statements of the stages linked into one graph with the pads to map.
struct FilterGraph {
    QStringList statements;
    QString videoMap; // "[outv]" after a picture stage, else "0:v"
    QString audioMap; // "[outa]" after sound statements, else "0:a?"
    QStringList inputs; // the stages' files, in stage order

    bool isEmpty() const { return statements.isEmpty(); }
    // "-filter_complex", the statements joined by ";", and the two maps; nothing
    // when there is no statement.
    QStringList arguments() const;
};

namespace FilterGraphs {

// Links the picture stages: the first reads "0:v", stage i writes "stage" + i,
// the last writes "outv"; the sound statements follow the picture's.
// firstInput is the ffmpeg input number of the first stage file (1: the clip
// is input 0).
FilterGraph link(const QList<FilterStage>& picture, const QStringList& sound, int firstInput = 1);

} // namespace FilterGraphs
