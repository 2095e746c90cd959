// Saving over a good file on a disk that fills up, or past a file-size limit,
// must fail loudly and leave the good file as it was.
#include "core/common/AtomicFile.h"

#include "FullDisk.h"

#include "core/captions/TranscriptStore.h"
#include "core/library/LibraryStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the same non-empty
// checks as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every clip shares the same fixed fields except a fresh id and a numbered title. The long title
// makes each entry take room, so 2000 clips make a far larger index than 2.
QList<StoredClip> libraryOf(int count)
{
    QList<StoredClip> clips;
    for (int i = 0; i < count; ++i) {
        StoredClip clip;
        clip.id = QUuid::createUuid();
        clip.title = QStringLiteral("Clip number %1 with a long enough title to take some room").arg(i);
        clip.fileName = QStringLiteral("clip.mp4");
        clip.duration = 12.5;
        clip.isVideo = true;
        clip.formatExtension = QStringLiteral("mp4");
        clip.width = 1920;
        clip.height = 1080;
        clip.hasAudio = true;
        clip.addedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
        clips.append(clip);
    }
    return clips;
}

// Word i runs from i × 0.5 to i × 0.5 + 0.4 with 0.9 as its last value, so word 2 covers 1.0 to
// 1.4. 8000 words give the large version.
Transcript transcriptOf(int count)
{
    QList<TranscriptWord> words;
    for (int i = 0; i < count; ++i)
        words.append({QStringLiteral("word%1").arg(i), i * 0.5, i * 0.5 + 0.4, 0.9});
    return Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, count * 0.5, words);
}

// One kind of file the program saves: writes a small or a large version into
// the folder and names the file it writes.
struct Writer {
    // The writer's name is turned into part of the test name by the generator below.
    const char* name;
    std::function<void(const QString& folder, bool large)> save;
    // This returns the path that save writes, which the test reads before and after the failed
    // save.
    std::function<QString(const QString& folder)> file;
};

// Every writer here is paired with both limits by cases(). For "any file" the large version is 1
// << 20 = 1048576 bytes, against 100 for the small one.
const Writer writers[] = {
    {"library index",
     [](const QString& folder, bool large) { LibraryStore(folder).save(libraryOf(large ? 2000 : 2)); },
     [](const QString& folder) { return LibraryStore(folder).indexPath(); }},
    {"transcript",
     [](const QString& folder, bool large) { TranscriptStore().save(transcriptOf(large ? 8000 : 3), folder); },
     [](const QString& folder) { return folder + QLatin1Char('/') + TranscriptStore::fileName; }},
    {"any file",
     [](const QString& folder, bool large) {
         AtomicFile::write(folder + QStringLiteral("/data.bin"), QByteArray(large ? 1 << 20 : 100, 'x'));
     },
     [](const QString& folder) { return folder + QStringLiteral("/data.bin"); }},
};

// With fullDisk the save runs out of room on the small mounted disk. With fileSizeLimit a
// FullDisk::FileSizeLimit of 64 * 1024 is held only while the large save runs.
enum class Limit { fullDisk, fileSizeLimit };

struct Case {
    Limit limit;
    // This points into the static writers array, which outlives every test.
    const Writer* writer;
};

class AtomicWrite : public ::testing::TestWithParam<Case> {};

TEST_P(AtomicWrite, AFailedSaveKeepsTheOldFileWholeAndSaysWhy)
{
    const Case c = GetParam();
    // The small disk is made for both limits, but only fullDisk needs it mounted. Size-limit cases
    // go on writing under disk.path() even when the mount failed.
    FullDisk::SmallDisk disk(128);
    if (c.limit == Limit::fullDisk && !disk.isMounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString folder = disk.path() + QStringLiteral("/store");
    ASSERT_TRUE(QDir().mkpath(folder));

    // The small save must succeed first, so there is a good file to protect; its bytes are kept in
    // good.
    c.writer->save(folder, false);
    const QString path = c.writer->file(folder);
    const QByteArray good = readFile(path);
    ASSERT_FALSE(good.isEmpty());

    QString reason;
    {
        // The limit lives only inside this block, so it is lifted before the checks and the final
        // save; without the block, the retry at the end would hit the same limit.
        std::unique_ptr<FullDisk::FileSizeLimit> limit;
        if (c.limit == Limit::fileSizeLimit)
            limit = std::make_unique<FullDisk::FileSizeLimit>(64 * 1024);
        // Only AppError is caught, so any other exception fails the test. A save that throws
        // nothing leaves reason empty, which fails the check below.
        try {
            c.writer->save(folder, true);
        } catch (const AppError& error) {
            reason = error.errorDescription();
        }
    }
    // The reason must carry the system's own text, the ENOSPC message for a full disk and the
    // EFBIG message for the size limit.
    EXPECT_TRUE(reason.contains(c.limit == Limit::fullDisk ? QStringLiteral("No space left on device")
                                                           : QStringLiteral("File too large")))
        << "the save reported: " << reason.toStdString();
    // The file is compared byte for byte with the copy read before the failed save.
    EXPECT_TRUE(readFile(path) == good) << "the good file was replaced by " << readFile(path).size() << " bytes";
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // And with room again, the same save goes through.
    c.writer->save(folder, false);
    EXPECT_FALSE(readFile(path).isEmpty());
}

// Builds 2 limits × 3 writers = 6 cases, the full-disk ones first.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Limit limit : {Limit::fullDisk, Limit::fileSizeLimit})
        for (const Writer& writer : writers)
            all.push_back({limit, &writer});
    return all;
}

// Spaces become underscores because gtest accepts only letters, digits and underscores in
// parameter names. So "library index" on a full disk becomes library_index_on_a_full_disk.
INSTANTIATE_TEST_SUITE_P(Stores, AtomicWrite, ::testing::ValuesIn(cases()), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.writer->name) + QStringLiteral(" on a ")
                   + (info.param.limit == Limit::fullDisk ? QStringLiteral("full disk") : QStringLiteral("size limit"));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
});

} // namespace
