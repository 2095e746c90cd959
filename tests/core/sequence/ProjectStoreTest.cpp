/*
 * Checks ProjectStore, which keeps each project as one JSON file in a folder, named by its
 * upper-case id, and ProjectDocument's encode and decode. save creates the folder and writes
 * sorted keys, with times kept to the whole second. load throws ProjectFileError for a missing
 * file and ProjectStoreError for a newer version. list keeps only readable files named as ids,
 * newest first, and a project's id comes from its file name, not from the id inside the file.
 */
#include "core/sequence/ProjectStore.h"
#include "core/sequence/SequenceFormatError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Fixed UTC times on one day, so the saved text and the ordering can be checked exactly.
QDateTime at(int seconds, int milliseconds = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0, seconds, milliseconds), Qt::UTC);
}

// A document with one clip and a non-default caption look and headline, so a round trip covers
// more than the defaults.
ProjectDocument document(const QString& name, const QDateTime& modified)
{
    ProjectDocument d = ProjectDocument::make(QUuid::createUuid(), name,
                                              {TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 2, Reframe{}.on(CanvasShape::square)}},
                                              CanvasShape::portrait, true, CaptionStyle(), at(0));
    d.captionStyle.look = CaptionStyle::Look::boxed;
    d.headline = Headline(QStringLiteral("Big news"), 0.2);
    d.modifiedAt = modified;
    return d;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ProjectStore, SavesCreatesTheFolderAndReadsBack)
{
    QTemporaryDir root;
    const ProjectStore store(root.filePath(QStringLiteral("a/Projects")));
    EXPECT_TRUE(store.list().isEmpty());
    ProjectDocument saved = document(QStringLiteral("One"), at(12, 700));
    store.save(saved);
    // The file name is the id in upper case, without braces, plus .json, and save has created the
    // missing a/Projects folders.
    const QString file = store.directory() + QLatin1Char('/') + saved.id.toString(QUuid::WithoutBraces).toUpper() + ".json";
    ASSERT_TRUE(QFile::exists(file));

    const ProjectDocument loaded = store.load(saved.id);
    // Times are stored to the second, so 12.7 seconds reads back as 12.
    EXPECT_EQ(loaded.modifiedAt, at(12)) << "fractions of a second are dropped";
    saved.modifiedAt = at(12);
    EXPECT_EQ(loaded, saved);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // The space after the colon shows the file is written indented.
    EXPECT_TRUE(text.contains("\"modifiedAt\": \"2024-05-01T10:00:12Z\"")) << text.toStdString();
    EXPECT_LT(text.indexOf("\"captionsOn\""), text.indexOf("\"clips\"")) << "keys are sorted";
}

TEST(ProjectStore, ListsReadableProjectsNewestFirst)
{
    QTemporaryDir root;
    const ProjectStore store(root.path());
    const ProjectDocument older = document(QStringLiteral("Older"), at(1));
    const ProjectDocument newer = document(QStringLiteral("Newer"), at(30));
    store.save(older);
    store.save(newer);

    // A file with a version above the one this code reads loads only as an error reporting that
    // version, and it is left out of the list.
    ProjectDocument future = document(QStringLiteral("Future"), at(50));
    future.version = 2;
    store.save(future);
    EXPECT_THROW(
        {
            try {
                store.load(future.id);
            } catch (const ProjectStoreError& error) {
                EXPECT_EQ(error.newerVersion(), 2);
                throw;
            }
        },
        ProjectStoreError);

    // Version 0 still loads.
    ProjectDocument ancient = document(QStringLiteral("Ancient"), at(0));
    ancient.version = 0;
    store.save(ancient);
    EXPECT_EQ(store.load(ancient.id).version, 0);

    // Entries the list must skip: a file with an id name whose content is not a full project, a
    // name that is not an id, a second copy of Older with an upper-case .JSON extension, and a
    // folder named like a project.
    const QString badCanvas = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    writeFile(root.filePath(badCanvas + ".json"), "{\"version\":1}");
    writeFile(root.filePath(QStringLiteral("notes.json")), "{}");
    writeFile(root.filePath(older.id.toString(QUuid::WithoutBraces).toUpper() + ".JSON"), older.encode());
    QDir(root.path()).mkdir(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".json");

    QStringList names;
    for (const ProjectDocument& d : store.list())
        names << d.name;
    // Ordered by modifiedAt, newest first: 30, 1 and 0 seconds. Future is left out as too new, and
    // the .JSON copy adds no second Older.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Newer"), QStringLiteral("Older"), QStringLiteral("Ancient")}));
}

TEST(ProjectStore, OptionalKeysTakeDefaultsAndRequiredKeysAreRequired)
{
    QJsonObject object{{"version", 1},
                       {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"name", "Bare"},
                       {"createdAt", "2024-01-02T03:04:05Z"},
                       {"modifiedAt", "2024-01-02T03:04:05Z"},
                       {"clips", QJsonArray()}};
    // Only version, id, name, both dates and clips are given.
    const ProjectDocument bare = ProjectDocument::decode(QJsonDocument(object).toJson());
    EXPECT_EQ(bare.canvas, CanvasShape::original);
    EXPECT_FALSE(bare.captionsOn);
    EXPECT_EQ(bare.captionStyle, CaptionStyle());
    EXPECT_TRUE(bare.headline.text.isEmpty());
    EXPECT_FALSE(bare.headline.position);
    EXPECT_TRUE(bare.clips.isEmpty());
    // Encoding writes the optional keys back with their defaults.
    const QJsonObject rewritten = QJsonDocument::fromJson(bare.encode()).object();
    for (const char* key : {"canvas", "captionsOn", "captionStyle", "headline"})
        EXPECT_TRUE(rewritten.contains(QLatin1String(key))) << key;

    // Removing any one required key makes decode throw.
    for (const char* key : {"version", "id", "name", "createdAt", "modifiedAt", "clips"}) {
        QJsonObject broken = object;
        broken.remove(QLatin1String(key));
        EXPECT_THROW(ProjectDocument::decode(QJsonDocument(broken).toJson()), SequenceFormatError) << key;
    }
    QJsonObject badCanvas = object;
    badCanvas[QStringLiteral("canvas")] = QStringLiteral("round");
    EXPECT_THROW(ProjectDocument::decode(QJsonDocument(badCanvas).toJson()), SequenceFormatError);
    QJsonObject badDate = object;
    badDate[QStringLiteral("createdAt")] = QStringLiteral("yesterday");
    EXPECT_THROW(ProjectDocument::decode(QJsonDocument(badDate).toJson()), SequenceFormatError);
}

TEST(ProjectStore, DeletingOrLoadingAMissingProjectFails)
{
    QTemporaryDir root;
    const ProjectStore store(root.path());
    // Unknown ids fail on both remove and load rather than doing nothing.
    EXPECT_THROW(store.remove(QUuid::createUuid()), ProjectFileError);
    EXPECT_THROW(store.load(QUuid::createUuid()), ProjectFileError);
    const ProjectDocument d = document(QStringLiteral("Gone"), at(3));
    store.save(d);
    store.remove(d.id);
    EXPECT_TRUE(store.list().isEmpty());
}

TEST(ProjectStore, AProjectIsItsFileWhateverIdItsContentCarries)
{
    QTemporaryDir root;
    const ProjectStore store(root.path());
    const ProjectDocument inner = document(QStringLiteral("Original"), at(5));
    // Two copies of one project under other names, and no file of its own id.
    const QUuid firstFile = QUuid::createUuid(), secondFile = QUuid::createUuid();
    // filePath gives the file for an id, so both copies live under new ids while their content
    // still carries inner's id.
    writeFile(store.filePath(firstFile), inner.encode());
    ProjectDocument renamed = inner;
    renamed.name = QStringLiteral("Copy");
    writeFile(store.filePath(secondFile), renamed.encode());

    const QList<ProjectDocument> listed = store.list();
    ASSERT_EQ(listed.size(), 2) << "two files are two rows";
    QSet<QUuid> ids;
    for (const ProjectDocument& d : listed)
        ids.insert(d.id);
    EXPECT_EQ(ids, (QSet<QUuid>{firstFile, secondFile}));
    // The listed ids are the file names, and loading by a file's id reads that file's content.
    EXPECT_EQ(store.load(secondFile).name, QStringLiteral("Copy"));

    store.remove(firstFile);
    ASSERT_EQ(store.list().size(), 1);
    EXPECT_EQ(store.list().first().id, secondFile);

    // Saving the listed document writes its own file, which then carries its id.
    ProjectDocument listedCopy = store.list().first();
    listedCopy.name = QStringLiteral("Copy, changed");
    // Saving uses the document's id, which listing set to secondFile, so it overwrites that file
    // and adds none.
    store.save(listedCopy);
    EXPECT_EQ(store.list().size(), 1);
    EXPECT_EQ(store.load(secondFile).name, QStringLiteral("Copy, changed"));
    // The id written inside the copies never gets a file of its own.
    EXPECT_FALSE(QFile::exists(store.filePath(inner.id)));
}

} // namespace
