#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// The library index record of one clip: what "library.json" keeps of it.
// Equal when every field is equal.
struct StoredClip {
    QUuid id;
    QString title;
    QString fileName;
    double duration = 0;
    bool isVideo = false;
    QString formatExtension;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> frameRate;
    bool hasAudio = false;
    std::optional<QString> originalPath;
    QDateTime addedAt;
    bool isPinned = false;

    bool operator==(const StoredClip& other) const = default;

    // The record as one index object; absent values are left out, never null.
    QJsonObject toJson() const;
    // Reads one index object. Nothing when a required key is missing or any
    // key holds a value of the wrong type; the reason goes to `problem`.
    static std::optional<StoredClip> fromJson(const QJsonValue& value, QString* problem = nullptr);
};

// The UUID text of the index and the folder names (upper case, dashes, no
// braces), written in one place so the two always match.
QString canonicalIdText(const QUuid& id);

// Index dates: ISO 8601 in UTC to the whole second, ending in "Z".
QString indexDateText(const QDateTime& date);
// Reads that form (an explicit offset reads too); no fractional seconds.
std::optional<QDateTime> parseIndexDate(const QString& text);
