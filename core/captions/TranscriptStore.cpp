/*
 * Reads and writes a transcript as one JSON object. encode refuses non-finite numbers, and decode
 * checks each required key and its type, throwing TranscriptError at the first fault. load and
 * save wrap them in file handling, with load also refusing versions above
 * Transcript::currentVersion. joiningHeard rereads the file and merges through TranscriptMerge
 * without saving.
 */
#include "core/captions/TranscriptStore.h"

#include "core/captions/TranscriptError.h"
#include "core/captions/TranscriptMerge.h"
#include "core/common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// JSON cannot hold NaN or infinity, so such a value throws here instead of being written.
QJsonValue finiteNumber(double value, const char* what)
{
    if (!std::isfinite(value))
        throw TranscriptError::unwritable(QStringLiteral("%1 is not a finite number").arg(QLatin1String(what)));
    return value;
}

// Only an absent key counts as missing; a null value passes here and then fails the type check
// that follows.
QJsonValue required(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw TranscriptError::invalid(QStringLiteral("missing \"%1\"").arg(key));
    return value;
}

double number(const QJsonValue& value, const QString& key)
{
    if (!value.isDouble())
        throw TranscriptError::invalid(QStringLiteral("\"%1\" is not a number").arg(key));
    return value.toDouble();
}

// Example: 2.0 is accepted, while 2.5 or a value beyond int's range is rejected as not whole.
int integer(const QJsonValue& value, const QString& key)
{
    const double n = number(value, key);
    if (n != std::trunc(n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw TranscriptError::invalid(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return static_cast<int>(n);
}

QString text(const QJsonValue& value, const QString& key)
{
    if (!value.isString())
        throw TranscriptError::invalid(QStringLiteral("\"%1\" is not a text").arg(key));
    return value.toString();
}

// An optional key: missing or null both mean absent.
bool present(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return !value.isUndefined() && !value.isNull();
}

} // namespace

QString TranscriptStore::url(const QString& folder) const
{
    return QDir(folder).filePath(fileName);
}

QByteArray TranscriptStore::encode(const Transcript& transcript)
{
    QJsonArray words;
    for (const TranscriptWord& word : transcript.words) {
        QJsonObject object;
        // Left out when absent, so decode reads it back as absent and a word typed or confirmed by
        // the user keeps that mark across a save.
        if (word.confidence)
            object.insert(QStringLiteral("confidence"), finiteNumber(*word.confidence, "a confidence"));
        object.insert(QStringLiteral("end"), finiteNumber(word.end, "a word's end"));
        object.insert(QStringLiteral("start"), finiteNumber(word.start, "a word's start"));
        object.insert(QStringLiteral("text"), word.text);
        words.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("coveredEnd"), finiteNumber(transcript.coveredEnd, "the covered end"));
    root.insert(QStringLiteral("coveredStart"), finiteNumber(transcript.coveredStart, "the covered start"));
    root.insert(QStringLiteral("engine"), transcript.engine);
    // Left out when there are none; decode treats a missing or null list as no gaps.
    if (!transcript.gaps.isEmpty()) {
        QJsonArray gaps;
        for (const TranscriptStretch& gap : transcript.gaps) {
            QJsonObject object;
            object.insert(QStringLiteral("end"), finiteNumber(gap.end, "a gap's end"));
            object.insert(QStringLiteral("start"), finiteNumber(gap.start, "a gap's start"));
            gaps.append(object);
        }
        root.insert(QStringLiteral("gaps"), gaps);
    }
    root.insert(QStringLiteral("language"), transcript.language);
    // Left out when absent, so an older untimed transcript does not gain a timing by being saved.
    if (transcript.timing)
        root.insert(QStringLiteral("timing"), *transcript.timing);
    root.insert(QStringLiteral("version"), transcript.version);
    root.insert(QStringLiteral("words"), words);
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Keys the decoder does not read are ignored; every required key must be present with the right
// JSON type.
Transcript TranscriptStore::decode(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw TranscriptError::invalid(parseError.errorString());
    if (!document.isObject())
        throw TranscriptError::invalid(QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();

    // Every field is overwritten below. timing becomes nullopt when the key is missing, rather
    // than keeping the default current timing, so hasCurrentTiming then reports false.
    Transcript transcript;
    transcript.coveredEnd = number(required(root, QStringLiteral("coveredEnd")), QStringLiteral("coveredEnd"));
    transcript.coveredStart = number(required(root, QStringLiteral("coveredStart")), QStringLiteral("coveredStart"));
    transcript.engine = text(required(root, QStringLiteral("engine")), QStringLiteral("engine"));
    if (present(root, QStringLiteral("gaps"))) {
        const QJsonValue gaps = root.value(QStringLiteral("gaps"));
        if (!gaps.isArray())
            throw TranscriptError::invalid(QStringLiteral("\"gaps\" is not a list"));
        for (const QJsonValue& value : gaps.toArray()) {
            if (!value.isObject())
                throw TranscriptError::invalid(QStringLiteral("a gap is not an object"));
            const QJsonObject object = value.toObject();
            transcript.gaps.append({number(required(object, QStringLiteral("start")), QStringLiteral("start")),
                                    number(required(object, QStringLiteral("end")), QStringLiteral("end"))});
        }
    }
    transcript.language = text(required(root, QStringLiteral("language")), QStringLiteral("language"));
    transcript.timing = present(root, QStringLiteral("timing"))
                            ? std::optional<int>(integer(root.value(QStringLiteral("timing")), QStringLiteral("timing")))
                            : std::nullopt;
    // Any whole version is accepted here; load is the one that refuses newer ones.
    transcript.version = integer(required(root, QStringLiteral("version")), QStringLiteral("version"));

    const QJsonValue wordsValue = required(root, QStringLiteral("words"));
    if (!wordsValue.isArray())
        throw TranscriptError::invalid(QStringLiteral("\"words\" is not a list"));
    for (const QJsonValue& value : wordsValue.toArray()) {
        if (!value.isObject())
            throw TranscriptError::invalid(QStringLiteral("a word is not an object"));
        const QJsonObject object = value.toObject();
        TranscriptWord word;
        if (present(object, QStringLiteral("confidence")))
            word.confidence = number(object.value(QStringLiteral("confidence")), QStringLiteral("confidence"));
        word.end = number(required(object, QStringLiteral("end")), QStringLiteral("end"));
        word.start = number(required(object, QStringLiteral("start")), QStringLiteral("start"));
        word.text = text(required(object, QStringLiteral("text")), QStringLiteral("text"));
        transcript.words.append(word);
    }
    return transcript;
}

std::optional<Transcript> TranscriptStore::load(const QString& folder) const
{
    const QString path = url(folder);
    // A missing file is no transcript, not an error.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TranscriptError::unreadable(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll signals failure only through the device's error state, so that state is checked
    // after reading.
    if (file.error() != QFileDevice::NoError)
        throw TranscriptError::unreadable(file.errorString());
    Transcript transcript = decode(bytes);
    // A version newer than this application reads is refused rather than read with fields it may
    // not know.
    if (transcript.version > Transcript::currentVersion)
        throw TranscriptError::newerVersion(transcript.version);
    return transcript;
}

void TranscriptStore::save(const Transcript& transcript, const QString& folder) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw TranscriptError::unwritable(QStringLiteral("cannot create the folder ") + folder);
    // Encoding comes before the write, so a non-finite number throws before any file is touched.
    const QByteArray bytes = encode(transcript);
    try {
        // AtomicFile writes a temporary file beside the target and renames it only when the write
        // is complete, so a failed save leaves the old file whole.
        AtomicFile::write(url(folder), bytes);
    } catch (const AtomicFile::WriteError& error) {
        throw TranscriptError::unwritable(error.errorDescription());
    }
}

void TranscriptStore::remove(const QString& folder) const
{
    // The result is ignored, so a missing file is not an error.
    QFile::remove(url(folder));
}

Transcript TranscriptStore::joiningHeard(const Transcript& heard, const QString& folder,
                                         const std::optional<Transcript>& known) const
{
    std::optional<Transcript> stored;
    try {
        // Any failure to load, including a newer version or a bad file, counts as nothing stored.
        stored = load(folder);
    } catch (const std::exception&) {
        stored.reset();
    }
    // A missing file also leaves stored empty, so the merge then falls back to known; with
    // neither, the heard transcript is returned as it is.
    return TranscriptMerge::merged(stored ? stored : known, heard);
}
