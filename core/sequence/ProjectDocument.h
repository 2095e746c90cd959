#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/reframe/CanvasShape.h"
#include "core/sequence/TimelineClip.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One saved editor sequence with the settings of the whole sequence.
struct ProjectDocument {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QUuid id;
    QString name;
    QDateTime createdAt;
    QDateTime modifiedAt;
    QList<TimelineClip> clips;
    CanvasShape canvas = CanvasShape::original;
    bool captionsOn = false;
    CaptionStyle captionStyle;
    Headline headline;

    // A new version-1 document with the empty headline, created and modified now.
    static ProjectDocument make(const QUuid& id, const QString& name, const QList<TimelineClip>& clips,
                                CanvasShape canvas, bool captionsOn, const CaptionStyle& captionStyle, const QDateTime& now);

    bool operator==(const ProjectDocument& other) const = default;

    // The project file: pretty-printed JSON with sorted keys, dates in ISO 8601
    // to the whole second in UTC.
    QByteArray encode() const;
    // Throws SequenceFormatError on anything unreadable.
    static ProjectDocument decode(const QByteArray& bytes);
};
