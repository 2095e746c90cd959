/*
 * Checks LibraryStore, which saves clip records as a JSON index beside a Media folder holding one
 * subfolder per clip id, and reads them back. save writes a sorted, indented array that leaves out
 * optional keys with no value. load keeps only records that StoredClip::fromJson accepts and whose
 * media file exists. When the index cannot be read whole, load copies the file aside under a
 * library-damaged- name and logs each skipped record. Each test works in a fresh temporary folder
 * through the Library helper, writing media and index bytes directly to build its situation.
 */
#include "core/library/LibraryError.h"
#include "core/library/LibraryStore.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixed ids keep the expected index text and folder names stable; the store writes them in upper
// case.
const QUuid firstId = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
const QUuid secondId = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"));

// Sets every field, optional ones included, and puts quotes in the title to check JSON escaping.
StoredClip fullRecord()
{
    return StoredClip{firstId,
                      QStringLiteral("Talk \"one\""),
                      QStringLiteral("talk.mp4"),
                      12.5,
                      true,
                      QStringLiteral("mp4"),
                      1920,
                      1080,
                      29.97,
                      true,
                      QStringLiteral("/home/me/Videos/talk.mp4"),
                      QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC),
                      true};
}

// Leaves width, height, frame rate and original path unset, so save must omit those keys.
StoredClip minimalRecord()
{
    StoredClip clip;
    clip.id = secondId;
    clip.title = QStringLiteral("song");
    clip.fileName = QStringLiteral("song.mp3");
    clip.duration = 3;
    clip.isVideo = false;
    clip.formatExtension = QStringLiteral("mp3");
    clip.hasAudio = true;
    clip.addedAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0), Qt::UTC);
    return clip;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as empty bytes, so a missing file compares like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Makes the parent folders first, so tests can write an index or media file into a store
    // folder that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A store whose records all have their media files.
struct Library {
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when the store is built from its path.
    LibraryStore store{dir.path()};

    // The content does not matter: load only needs the media file to exist.
    void addMedia(const StoredClip& clip) { writeFile(store.filePath(clip), "media"); }
};

TEST(LibraryStore, IndexIsPrettySortedAndLeavesAbsentKeysOut)
{
    // Keys are in alphabetical order with four-space indents and a final newline. The minimal
    // record has no width, height, frameRate or originalPath but still writes isPinned false. A
    // whole-number duration is written as 3.
    const QByteArray expected = R"([
    {
        "addedAt": "2026-03-01T14:05:09Z",
        "duration": 12.5,
        "fileName": "talk.mp4",
        "formatExtension": "mp4",
        "frameRate": 29.97,
        "hasAudio": true,
        "height": 1080,
        "id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",
        "isPinned": true,
        "isVideo": true,
        "originalPath": "/home/me/Videos/talk.mp4",
        "title": "Talk \"one\"",
        "width": 1920
    },
    {
        "addedAt": "2026-03-02T08:00:00Z",
        "duration": 3,
        "fileName": "song.mp3",
        "formatExtension": "mp3",
        "hasAudio": true,
        "id": "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3",
        "isPinned": false,
        "isVideo": false,
        "title": "song"
    }
]
)";
    Library library;
    library.store.save({fullRecord(), minimalRecord()});
    EXPECT_EQ(readFile(library.store.indexPath()).toStdString(), expected.toStdString());
    // An empty list still writes an empty array.
    EXPECT_EQ(LibraryStore::encode({}).trimmed(), QByteArray("[\n]"));
}

TEST(LibraryStore, RoundTripsRecordsWhoseMediaExistsInOrder)
{
    Library library;
    const QList<StoredClip> records{minimalRecord(), fullRecord()};
    for (const StoredClip& record : records)
        library.addMedia(record);
    library.store.save(records);
    // load returns records in saved order, so the minimal record stays first.
    EXPECT_EQ(library.store.load(), records);
    EXPECT_TRUE(library.store.keptAsidePaths().isEmpty());
}

TEST(LibraryStore, FoldersUseTheUpperCaseId)
{
    // Only paths are computed here, so the root folder need not exist.
    const LibraryStore store(QStringLiteral("/lib"));
    EXPECT_EQ(store.indexPath(), QStringLiteral("/lib/library.json"));
    EXPECT_EQ(store.mediaDirectory(firstId), QStringLiteral("/lib/Media/6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
    EXPECT_EQ(store.filePath(fullRecord()),
              QStringLiteral("/lib/Media/6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B/talk.mp4"));
}

TEST(LibraryStore, ReadsRecordsByTheKeyRules)
{
    const QJsonObject base = fullRecord().toJson();
    // Copies the complete record and applies each change; an Undefined value removes the key
    // instead of setting it.
    auto with = [&base](std::initializer_list<std::pair<const char*, QJsonValue>> changes) {
        QJsonObject object = base;
        for (const auto& [key, value] : changes) {
            if (value.isUndefined())
                object.remove(QLatin1String(key));
            else
                object.insert(QLatin1String(key), value);
        }
        return object;
    };
    const QJsonValue absent(QJsonValue::Undefined);

    struct Case {
        const char* name;
        QJsonObject object;
        bool reads;
    };
    // Traced: a missing isPinned, nulls in optional keys, unknown keys, a lower-case id and an
    // offset date all read. Missing required keys, wrong JSON types, a non-uuid id, fractional
    // seconds and a date alone all fail with a problem text.
    const Case cases[] = {
        {"complete", base, true},
        {"no isPinned", with({{"isPinned", absent}}), true},
        {"null optionals", with({{"width", QJsonValue::Null}, {"frameRate", QJsonValue::Null},
                                 {"originalPath", QJsonValue::Null}, {"isPinned", QJsonValue::Null}}), true},
        {"unknown key", with({{"colour", QStringLiteral("red")}}), true},
        {"lower-case id", with({{"id", QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b")}}), true},
        {"offset date", with({{"addedAt", QStringLiteral("2026-03-01T15:05:09+01:00")}}), true},
        {"no hasAudio", with({{"hasAudio", absent}}), false},
        {"no title", with({{"title", absent}}), false},
        {"duration as text", with({{"duration", QStringLiteral("12.5")}}), false},
        {"width as text", with({{"width", QStringLiteral("1920")}}), false},
        {"isVideo as number", with({{"isVideo", 1}}), false},
        {"id not a uuid", with({{"id", QStringLiteral("clip-1")}}), false},
        {"fractional seconds", with({{"addedAt", QStringLiteral("2026-03-01T14:05:09.5Z")}}), false},
        {"date only", with({{"addedAt", QStringLiteral("2026-03-01")}}), false},
    };
    for (const Case& c : cases) {
        QString problem;
        const std::optional<StoredClip> clip = StoredClip::fromJson(c.object, &problem);
        EXPECT_EQ(clip.has_value(), c.reads) << c.name << ": " << problem.toStdString();
        // Every readable case, the +01:00 one included, must give the same UTC instant as the base
        // record.
        if (c.reads)
            EXPECT_EQ(clip->addedAt, fullRecord().addedAt) << c.name;
        else
            EXPECT_FALSE(problem.isEmpty()) << c.name;
    }

    // An absent isPinned reads as false and is then written back explicitly as false.
    const std::optional<StoredClip> unpinned = StoredClip::fromJson(with({{"isPinned", absent}}));
    ASSERT_TRUE(unpinned);
    EXPECT_FALSE(unpinned->isPinned);
    EXPECT_EQ(unpinned->toJson().value(QStringLiteral("isPinned")), QJsonValue(false));
}

// A date whose offset takes it past the years the index can write is kept at
// the edge, so one save does not make the next start find the index damaged.
TEST(LibraryStore, DatesAtTheEdgeOfTimeSurviveASave)
{
    // 23:00 at −05:00 on the last writable day is 04:00 UTC the next day, past the range, so it is
    // held at the latest second. +05:00 at the first instant falls before the range and is held at
    // the start. 18:00 at −05:00 is 23:00 UTC, still in range, and converts normally.
    const struct {
        const char* written;
        QDateTime kept;
    } cases[] = {
        {"9999-12-31T23:00:00-05:00", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {"0001-01-01T00:00:00+05:00", QDateTime(QDate(1, 1, 1), QTime(0, 0, 0), Qt::UTC)},
        {"9999-12-31T18:00:00-05:00", QDateTime(QDate(9999, 12, 31), QTime(23, 0, 0), Qt::UTC)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Library library;
        library.addMedia(fullRecord());
        QJsonObject record = fullRecord().toJson();
        record.insert(QStringLiteral("addedAt"), QString::fromLatin1(c.written));
        writeFile(library.store.indexPath(), QJsonDocument(QJsonArray{record}).toJson());

        const QList<StoredClip> first = library.store.load();
        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(first[0].addedAt, c.kept);
        // Saving and reloading must give the same records with no copy kept aside, which shows the
        // held value can be written.
        library.store.save(first);
        EXPECT_EQ(library.store.load(), first);
        EXPECT_TRUE(library.store.keptAsidePaths().isEmpty());
    }
}

TEST(LibraryStore, MissingIndexOrMediaGivesFewerRecordsAndLeavesTheFile)
{
    Library library;
    // With no index file, load returns nothing and is not treated as damage.
    EXPECT_TRUE(library.store.load().isEmpty());

    library.addMedia(fullRecord());
    // minimalRecord has no media file, so load drops it. The index bytes stay unchanged and
    // nothing is kept aside, because missing media is not damage.
    library.store.save({minimalRecord(), fullRecord()});
    const QByteArray before = readFile(library.store.indexPath());
    EXPECT_EQ(library.store.load(), QList<StoredClip>{fullRecord()});
    EXPECT_EQ(readFile(library.store.indexPath()), before);
    EXPECT_TRUE(library.store.keptAsidePaths().isEmpty());
}

TEST(LibraryStore, OneBadRecordLosesNothingElseAndTheFileIsKeptAside)
{
    Library library;
    StoredClip third = minimalRecord();
    // A fresh id gives the third record its own media folder, distinct from minimalRecord's.
    third.id = QUuid::createUuid();
    for (const StoredClip& record : {fullRecord(), minimalRecord(), third})
        library.addMedia(record);
    QJsonArray array{fullRecord().toJson(), minimalRecord().toJson(), third.toJson()};
    QJsonObject broken = array[1].toObject();
    // Removing the required hasAudio key makes record 1 unreadable.
    broken.remove(QStringLiteral("hasAudio"));
    array[1] = broken;
    const QByteArray original = QJsonDocument(array).toJson();
    writeFile(library.store.indexPath(), original);

    // The other two records still load in order. The whole original file is copied aside, and the
    // log names the record's index and the missing key.
    EXPECT_EQ(library.store.load(), (QList<StoredClip>{fullRecord(), third}));
    const QStringList aside = library.store.keptAsidePaths();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(aside[0]), original);
    EXPECT_TRUE(readFile(debugLogFilePath()).contains("library index record 1 skipped: missing \"hasAudio\""));

    // Starting again on the same damaged file keeps no second copy; writing
    // the index anew leaves the copy alone.
    library.store.load();
    library.store.save({fullRecord(), third});
    library.store.load();
    ASSERT_EQ(library.store.keptAsidePaths(), aside);
    EXPECT_EQ(readFile(aside[0]), original);
}

TEST(LibraryStore, GarbageIndexIsEmptyAndKeptAside)
{
    // Three kinds of damage: bytes that are not JSON, an object where an array is expected, and a
    // truncated array.
    const QByteArray garbage[] = {QByteArray("\x00\x01not json at all{", 18), QByteArray("{\"id\": 1}"),
                                  QByteArray("[{\"id\": ")};
    for (const QByteArray& bytes : garbage) {
        Library library;
        writeFile(library.store.indexPath(), bytes);
        EXPECT_TRUE(library.store.load().isEmpty());
        const QStringList aside = library.store.keptAsidePaths();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(aside[0]), bytes);
        EXPECT_TRUE(QFileInfo(aside[0]).fileName().startsWith(QStringLiteral("library-damaged-")));
    }

    // Several damaged files in one second are kept in the order they came.
    Library library;
    // "[1]" parses but its element is not an object, so it counts as damage like the three
    // truncated arrays. Each load keeps its own copy.
    const QByteArray versions[] = {"[1]", "[2", "[3", "[4"};
    for (const QByteArray& bytes : versions) {
        writeFile(library.store.indexPath(), bytes);
        library.store.load();
    }
    const QStringList aside = library.store.keptAsidePaths();
    ASSERT_EQ(aside.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readFile(aside[i]), versions[i]);
}

TEST(LibraryStore, SaveFailsWhenTheFolderCannotBeMade)
{
    QTemporaryDir dir;
    // A plain file sits where the store folder must go, so the folder cannot be made and save
    // throws LibraryError.
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    const LibraryStore store(dir.filePath(QStringLiteral("file/library")));
    EXPECT_THROW(store.save({fullRecord()}), LibraryError);

    const LibraryStore nested(dir.filePath(QStringLiteral("a/b/c")));
    // Missing nested folders are created, and an empty list writes an empty array.
    nested.save({});
    EXPECT_EQ(readFile(nested.indexPath()).trimmed(), QByteArray("[\n]"));
}

} // namespace
