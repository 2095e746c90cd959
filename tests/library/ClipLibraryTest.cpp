/*
 * Runs ClipLibrary end to end against real media fixtures and a real ffmpeg. The tests cover
 * adopting files by copy or move, the background enrichment that adds filmstrips and waveforms,
 * reloading from the index across restarts, damaged indexes, pinning, removal and disk usage, the
 * legacy cache folder, how many pictures are made at once, urgent work holding pictures back,
 * shutdown, and reclaiming leftover folders. The helpers turn the library's futures and background
 * queue into blocking waits: adopted and adoptionError wait on one adoption, and settled waits
 * until pendingEnrichments reaches zero. Several tests change process-wide state that later tests
 * in the same run inherit: PATH, the library-folder environment variable and the shared pool's
 * thread count.
 */
#include "library/ClipLibrary.h"

#include "LibraryMedia.h"
#include "TestSupport.h"
#include "core/downloads/DownloadError.h"
#include "core/library/LibraryError.h"
#include "kit/Async.h"
#include "kit/WorkPriority.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

// Blocks until the adoption's future ends. A timeout is only flagged, and result() is still read,
// so a failed adoption rethrows its AppError out of the test, which is the same behaviour
// adoptionError catches.
MediaClip adopted(ClipLibrary& library, const QString& path, std::optional<QString> title = std::nullopt,
                  std::optional<OutputFormat> format = std::nullopt, bool move = false)
{
    // title and format override what the library would choose, and move=true takes the file away
    // from its source folder, as the copy-versus-move test checks.
    QFuture<MediaClip> future = library.adopt(path, std::move(title), format, move);
    EXPECT_TRUE(waitFor(future));
    return future.result();
}

// The error an adoption ends with, or "" when it succeeds.
QString adoptionError(ClipLibrary& library, const QString& path, bool move = false)
{
    QFuture<MediaClip> future = library.adopt(path, std::nullopt, std::nullopt, move);
    EXPECT_TRUE(waitFor(future));
    // result() rethrows the error the adoption ended with. Only AppError is caught, so any other
    // exception type escapes and fails the test.
    try {
        future.result();
    } catch (const AppError& error) {
        return error.errorDescription();
    }
    return {};
}

// Polls with waitUntil's default timeout until no enrichment is queued or running, so the
// assertions after it see every side picture finished.
bool settled(const ClipLibrary& library)
{
    return waitUntil([&library] { return library.pendingEnrichments() == 0; });
}

// Lists every subfolder of the media root: one per clip, plus anything a test puts there directly,
// such as the foreign folder in the reclamation test.
QStringList mediaFolders(const ClipLibrary& library)
{
    return QDir(library.store().mediaRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// A file that cannot be opened reads as an empty array, so the pid file at 488 parses to 0 until
// the fake ffmpeg has written it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record whose media file is a copy of the fixture, put straight into the folder.
StoredClip placeInLibrary(const LibraryStore& store, const QString& fixture, bool isVideo, bool hasAudio)
{
    // The record is not saved to the index. The caller decides whether it is indexed through
    // store.save, which lets tests build leftover folders.
    StoredClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("placed");
    clip.fileName = QStringLiteral("placed.mp4");
    clip.duration = TestSupport::probeDuration(fixture);
    clip.isVideo = isVideo;
    clip.formatExtension = QStringLiteral("mp4");
    clip.hasAudio = hasAudio;
    clip.addedAt = QDateTime::currentDateTimeUtc();
    // The copy lands in the folder the store derives from the id, so store.filePath(clip) and
    // mediaDirectory find it.
    LibraryMedia::copyOf(fixture, store.mediaDirectory(clip.id), clip.fileName);
    return clip;
}

// ffmpeg processes now running whose command line names the folder.
int ffmpegRunsIn(const QString& folder)
{
    // Works on Linux only. Each /proc entry's cmdline holds NUL-separated arguments; entries that
    // are not processes, or processes that exit before being read, fail to open and are skipped.
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        // The first argument is the program path, so both /usr/bin/ffmpeg and the fake wrapper's
        // exec count. The folder's UTF-8 bytes may appear anywhere in the joined command line.
        if (!arguments.isEmpty() && arguments[0].endsWith("ffmpeg") && arguments.join(' ').contains(folder.toUtf8()))
            ++count;
    }
    return count;
}

// Uses two library lifetimes on one root. The second must restore every picture from the files the
// first wrote, because its media is replaced with text in between.
TEST(ClipLibrary, AdoptsAVideoAndFillsInItsPicturesOnceAcrossStarts)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Library"));
    // The title is the file name without its extension, "Holiday trip", and the stored copy keeps
    // the full name with .mov.
    const QString source = LibraryMedia::copyOf(TestSupport::videoWithSound(2, 320, 240, 30),
                                                dir.filePath(QStringLiteral("in")), QStringLiteral("Holiday trip.mov"));
    QUuid id;
    {
        ClipLibrary library(root);
        QSignalSpy added(&library, &ClipLibrary::clipAdded);
        const MediaClip clip = adopted(library, source);
        id = clip.id;
        EXPECT_EQ(clip.title, QStringLiteral("Holiday trip"));
        EXPECT_EQ(clip.kind, MediaKind::video);
        // The reported format is mp4 even though the stored file keeps its .mov name, so the
        // format does not follow the extension.
        EXPECT_EQ(clip.format, OutputFormat::mp4);
        EXPECT_EQ(clip.naturalSize, QSizeF(320, 240));
        EXPECT_TRUE(clip.hasAudio);
        EXPECT_EQ(clip.originalPath, source);
        EXPECT_EQ(clip.filePath(), library.store().mediaDirectory(id) + QStringLiteral("/Holiday trip.mov"));
        // The thumbnail exists as soon as the future ends, before settling; the filmstrip and
        // waveform only appear after the background queue drains.
        ASSERT_TRUE(clip.thumbnail) << "the thumbnail comes with the adoption";
        EXPECT_EQ(clip.thumbnail->size(), QSize(320, 240));
        EXPECT_EQ(added.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(source)) << "copied, not moved";

        ASSERT_TRUE(settled(library));
        const MediaClip done = *library.clip(id);
        // There are 16 frames, stored as filmstrip-00.jpg through filmstrip-15.jpg, and the
        // waveform image is 1200 by 80 pixels.
        EXPECT_EQ(done.filmstrip.size(), 16);
        ASSERT_TRUE(done.waveform);
        EXPECT_EQ(done.waveform->size(), QSize(1200, 80));
        const QDir folder(library.store().mediaDirectory(id));
        for (const char* name : {"thumbnail.jpg", "filmstrip-00.jpg", "filmstrip-15.jpg", "waveform.png"})
            EXPECT_TRUE(folder.exists(QLatin1String(name))) << name;

        // The index is a JSON array with one object per clip, keyed by canonicalIdText of the id.
        const QJsonArray index = QJsonDocument::fromJson(readFile(library.store().indexPath())).array();
        ASSERT_EQ(index.size(), 1);
        EXPECT_EQ(index[0].toObject().value(QStringLiteral("id")).toString(), canonicalIdText(id));
    }

    // The media no longer decodes, yet every picture comes back: from the files.
    QFile damaged(LibraryStore(root).mediaDirectory(id) + QStringLiteral("/Holiday trip.mov"));
    // The first library was destroyed when its block ended, so nothing of its is still writing
    // when the media file is overwritten.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("no longer a video");
    damaged.close();
    // Clips load from the index without pictures; enrichment then fills them from the saved image
    // files, since decoding the damaged media would fail.
    ClipLibrary again(root);
    ASSERT_EQ(again.clips().size(), 1);
    EXPECT_FALSE(again.clips()[0].thumbnail) << "pictures start absent";
    ASSERT_TRUE(settled(again));
    const MediaClip restored = *again.clip(id);
    EXPECT_TRUE(restored.thumbnail);
    EXPECT_EQ(restored.filmstrip.size(), 16);
    EXPECT_TRUE(restored.waveform);
}

// Identity is by path: "/./sub/../a.mp4" names the same file as source. Because sub is never
// created, the match cannot come from following a real folder.
TEST(ClipLibrary, CopyingTheSameFileTwiceGivesOneClipMovingAlwaysANewOne)
{
    QTemporaryDir dir;
    ClipLibrary library(dir.filePath(QStringLiteral("Library")));
    const QString folder = dir.filePath(QStringLiteral("in"));
    const QString source = LibraryMedia::copyOf(TestSupport::silentVideo(1, 160, 90, 25), folder, QStringLiteral("a.mp4"));

    const MediaClip first = adopted(library, source);
    const MediaClip second = adopted(library, folder + QStringLiteral("/./sub/../a.mp4"));
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(library.clips().size(), 1);
    EXPECT_EQ(mediaFolders(library).size(), 1);

    // A move always makes a new clip, even from an already adopted source. originalPath stays
    // empty and the given title replaces "a".
    const MediaClip moved = adopted(library, source, QStringLiteral("Downloaded"), std::nullopt, true);
    EXPECT_NE(moved.id, first.id);
    EXPECT_FALSE(moved.originalPath);
    EXPECT_EQ(moved.title, QStringLiteral("Downloaded"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(library.clips().size(), 2);
    // Lets both clips' enrichment finish before the temporary folder is deleted.
    ASSERT_TRUE(settled(library));
}

TEST(ClipLibrary, KindsFormatsTitlesAndTheirPictures)
{
    QTemporaryDir dir;
    ClipLibrary library(dir.filePath(QStringLiteral("Library")));
    const QString in = dir.filePath(QStringLiteral("in"));

    // Only the last extension is dropped ("talk.final"). Audio-only input defaults to mp3 and has
    // no natural size.
    const MediaClip song = adopted(library, LibraryMedia::copyOf(TestSupport::audioOnly(2), in, QStringLiteral("talk.final.m4a")));
    EXPECT_EQ(song.title, QStringLiteral("talk.final"));
    EXPECT_EQ(song.kind, MediaKind::audio);
    EXPECT_EQ(song.format, OutputFormat::mp3);
    EXPECT_FALSE(song.naturalSize);

    // Quotes, emoji and a long name pass through unchanged.
    const QString oddName = QStringLiteral("Mix: \"Part 1\" \U0001F3B5 ") + QString(150, QLatin1Char('x'))
                            + QStringLiteral(".mp3");
    // The name has about 170 characters, far over the limit that safeTitle cuts to.
    const MediaClip cover = adopted(library, LibraryMedia::copyOf(LibraryMedia::mp3WithCover(), in, oddName));
    EXPECT_EQ(cover.kind, MediaKind::audio);
    // chopped(4) removes ".mp3", so the title keeps quotes, emoji and every x.
    EXPECT_EQ(cover.title, oddName.chopped(4));
    EXPECT_EQ(QFileInfo(cover.filePath()).fileName(), oddName);
    EXPECT_EQ(cover.safeTitle().size(), 81) << "80 characters, the emoji being two code units";

    // An explicit empty title stays empty instead of falling back to "silent". An mp3 format is
    // accepted for a video, whose kind stays video.
    const MediaClip silent = adopted(library, LibraryMedia::copyOf(TestSupport::silentVideo(1, 160, 90, 25), in,
                                                                   QStringLiteral("silent.mp4")),
                                     QString(), OutputFormat::mp3);
    EXPECT_EQ(silent.title, QString());
    EXPECT_EQ(silent.format, OutputFormat::mp3);
    EXPECT_EQ(silent.kind, MediaKind::video);
    EXPECT_FALSE(silent.hasAudio);

    ASSERT_TRUE(settled(library));
    const MediaClip songDone = *library.clip(song.id);
    // The audio clip gets a waveform but no thumbnail or filmstrip. The silent video gets the
    // reverse, and no waveform.png file is written for it.
    EXPECT_FALSE(songDone.thumbnail);
    EXPECT_TRUE(songDone.filmstrip.isEmpty());
    EXPECT_TRUE(songDone.waveform);
    EXPECT_FALSE(library.clip(cover.id)->thumbnail) << "cover art is no video";
    const MediaClip silentDone = *library.clip(silent.id);
    EXPECT_TRUE(silentDone.thumbnail);
    EXPECT_EQ(silentDone.filmstrip.size(), 16);
    EXPECT_FALSE(silentDone.waveform);
    EXPECT_FALSE(QFileInfo::exists(library.store().mediaDirectory(silent.id) + QStringLiteral("/waveform.png")));
}

// Every input here fails; afterwards the library has no clip, no media folder and no index file.
TEST(ClipLibrary, FilesWithNothingToPlayLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    // A folder named like a video, which must be refused like a bad file.
    QDir().mkpath(in + QStringLiteral("/folder.mp4"));
    // QFile::link(target, link) makes dangling.mp4 point at gone.mp4, which never exists.
    QFile::link(in + QStringLiteral("/gone.mp4"), in + QStringLiteral("/dangling.mp4"));

    const struct {
        QString path;
        QString error;
    } cases[] = {
        {LibraryMedia::textFile(in, QStringLiteral("notes.mp4")),
         QStringLiteral("\u201Cnotes.mp4\u201D is not a playable media file")},
        {LibraryMedia::emptyFile(in, QStringLiteral("empty.mp4")),
         QStringLiteral("\u201Cempty.mp4\u201D is not a playable media file")},
        {LibraryMedia::subtitlesOnly(in, QStringLiteral("lines.mkv")),
         QStringLiteral("\u201Clines.mkv\u201D is not a playable media file")},
        {in + QStringLiteral("/folder.mp4"), QString()},
        {in + QStringLiteral("/dangling.mp4"), QString()},
        {in + QStringLiteral("/never-there.mp4"), QString()},
    };
    ClipLibrary library(dir.filePath(QStringLiteral("Library")));
    for (const auto& c : cases) {
        // The library is reused, so each round also shows that earlier failures left nothing
        // behind. Cases with an empty expected error only require some error.
        const QString error = adoptionError(library, c.path);
        EXPECT_FALSE(error.isEmpty()) << c.path.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_TRUE(library.clips().isEmpty());
        EXPECT_TRUE(mediaFolders(library).isEmpty()) << c.path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(library.store().indexPath()));
    }

    // A file that was to be moved in stays where it was.
    const QString notes = LibraryMedia::textFile(in, QStringLiteral("moved.mp4"));
    // A failed move must not touch the source, nor leave a folder.
    EXPECT_EQ(adoptionError(library, notes, true), QStringLiteral("\u201Cmoved.mp4\u201D is not a playable media file"));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(mediaFolders(library).isEmpty());
}

TEST(ClipLibrary, RemovesPinsAndCountsDiskUsage)
{
    QTemporaryDir dir;
    ClipLibrary library(dir.filePath(QStringLiteral("Library")));
    EXPECT_EQ(library.diskUsage(), 0);
    const QString in = dir.filePath(QStringLiteral("in"));
    const MediaClip a = adopted(library, LibraryMedia::copyOf(TestSupport::audioOnly(1), in, QStringLiteral("a.m4a")));
    const MediaClip b = adopted(library, LibraryMedia::copyOf(TestSupport::audioOnly(1), in, QStringLiteral("b.m4a")));
    const MediaClip c = adopted(library, LibraryMedia::copyOf(TestSupport::audioOnly(1), in, QStringLiteral("c.m4a")));
    ASSERT_TRUE(settled(library));

    // Pins the middle clip, so the order of the remaining clips can be checked.
    library.setPinned(b.id, true);
    auto ids = [](const QList<MediaClip>& clips) {
        QList<QUuid> list;
        for (const MediaClip& clip : clips)
            list.append(clip.id);
        return list;
    };
    EXPECT_EQ(ids(library.pinnedClips()), QList<QUuid>{b.id});
    // Unpinned clips keep adoption order, a then c.
    EXPECT_EQ(ids(library.unpinnedClips()), (QList<QUuid>{a.id, c.id}));
    // A fresh store reading the index sees the pin at position 1, so the pin was written at once
    // and records stay in adoption order.
    EXPECT_TRUE(LibraryStore(library.store().root()).load()[1].isPinned);

    // Every file under Media counts, hidden ones and transcripts too.
    const qint64 before = library.diskUsage();
    // The leading dot makes the file hidden; diskUsage must count it too.
    QFile transcript(library.store().mediaDirectory(b.id) + QStringLiteral("/.transcript.json"));
    ASSERT_TRUE(transcript.open(QIODevice::WriteOnly));
    transcript.write(QByteArray(1000, 'x'));
    transcript.close();
    EXPECT_EQ(library.diskUsage(), before + 1000);

    // An unknown id changes and writes nothing.
    const QByteArray index = readFile(library.store().indexPath());
    // With the index deleted, any write would recreate it, so its absence at 298 shows the unknown
    // id wrote nothing.
    QFile::remove(library.store().indexPath());
    QSignalSpy changed(&library, &ClipLibrary::clipsChanged);
    library.remove(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(library.store().indexPath()));

    // A real removal emits clipsChanged once, deletes the clip's folder and rewrites the index
    // with the two others.
    library.remove(b.id);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ids(library.clips()), (QList<QUuid>{a.id, c.id}));
    EXPECT_FALSE(QFileInfo::exists(library.store().mediaDirectory(b.id)));
    EXPECT_EQ(LibraryStore(library.store().root()).load().size(), 2);
    EXPECT_FALSE(library.clip(b.id));
    // A clip lookup with no id gives nothing rather than some clip.
    EXPECT_FALSE(library.clip(std::nullopt));
    EXPECT_LT(library.diskUsage(), before);
}

// Uses the real standard cache and data locations rather than a temporary folder.
TEST(ClipLibrary, DefaultFolderAndLegacyCache)
{
    const QString legacy = ClipLibrary::legacyCacheFolder();
    EXPECT_EQ(legacy, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/Trimora/clips"));
    // Puts content in the legacy folder so that its later removal can be observed.
    QDir().mkpath(legacy + QStringLiteral("/old"));

    // The environment variable is returned as given, a relative path included.
    qputenv("TRIMORA_LIBRARY_DIR", "relative/lib");
    EXPECT_EQ(ClipLibrary::defaultRoot(), QStringLiteral("relative/lib"));
    {
        QTemporaryDir dir;
        ClipLibrary library(dir.path());
        // Processing events and sleeping 100 ms give any background removal time to act before the
        // check.
        QCoreApplication::processEvents();
        QThread::msleep(100);
        EXPECT_TRUE(QFileInfo::exists(legacy)) << "kept while the folder is forced";
    }

    qunsetenv("TRIMORA_LIBRARY_DIR");
    EXPECT_EQ(ClipLibrary::defaultRoot(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trimora"));
    // With no override, a default-built library uses defaultRoot and removes the legacy folder in
    // the background, within 5 s.
    ClipLibrary library;
    EXPECT_EQ(library.store().root(), ClipLibrary::defaultRoot());
    EXPECT_TRUE(waitUntil([&legacy] { return !QFileInfo::exists(legacy); }, 5000));
}

TEST(ClipLibrary, DamagedIndexLosesNoReadableRecordAndNoFile)
{
    QTemporaryDir dir;
    const LibraryStore store(dir.filePath(QStringLiteral("Library")));
    const QString fixture = TestSupport::audioOnly(1);
    const StoredClip good1 = placeInLibrary(store, fixture, false, true);
    const StoredClip bad = placeInLibrary(store, fixture, false, true);
    const StoredClip good2 = placeInLibrary(store, fixture, false, true);
    QJsonArray array{good1.toJson(), bad.toJson(), good2.toJson()};
    QJsonObject broken = array[1].toObject();
    // A string duration makes that one record unreadable, while the records around it parse.
    broken.insert(QStringLiteral("duration"), QStringLiteral("long"));
    array[1] = broken;
    const QByteArray original = QJsonDocument(array).toJson();
    QFile index(store.indexPath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(original);
    index.close();

    {
        ClipLibrary library(store.root());
        // Readable records load in index order and the bad one is skipped.
        ASSERT_EQ(library.clips().size(), 2);
        EXPECT_EQ(library.clips()[0].id, good1.id);
        EXPECT_EQ(library.clips()[1].id, good2.id);
        // A change writes the index anew; what it held is kept aside first.
        library.setPinned(good2.id, true);
        ASSERT_TRUE(settled(library));
    }
    // keptAsidePaths lists copies of indexes the store replaced. The single change made one copy
    // with the exact original bytes, and the bad record's media stays.
    ASSERT_EQ(store.keptAsidePaths().size(), 1);
    EXPECT_EQ(readFile(store.keptAsidePaths()[0]), original);
    EXPECT_TRUE(QFileInfo::exists(store.filePath(bad)));

    // Garbage: the library starts empty, the file and every clip folder stay.
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write("][ garbage");
    index.close();
    ClipLibrary library(store.root());
    EXPECT_TRUE(library.clips().isEmpty());
    adopted(library, LibraryMedia::copyOf(fixture, dir.filePath(QStringLiteral("in")), QStringLiteral("new.m4a")));
    EXPECT_EQ(store.load().size(), 1);
    ASSERT_EQ(store.keptAsidePaths().size(), 2);
    EXPECT_EQ(readFile(store.keptAsidePaths()[1]), QByteArray("][ garbage"));
    // No clip folder is deleted, although the new index names none of these three.
    for (const StoredClip& clip : {good1, bad, good2})
        EXPECT_TRUE(QFileInfo::exists(store.filePath(clip)));
    ASSERT_TRUE(settled(library));
}

TEST(ClipLibrary, StartUpPicturesAreMadeAFewAtATime)
{
    QTemporaryDir dir;
    const LibraryStore store(dir.filePath(QStringLiteral("Library")));
    QList<StoredClip> records;
    for (int i = 0; i < 8; ++i)
        records.append(placeInLibrary(store, TestSupport::videoWithSound(2, 160, 90, 25), true, true));
    store.save(records);

    // All eight stored clips lack pictures, so construction queues eight enrichments before any
    // event runs.
    ClipLibrary library(store.root());
    QSignalSpy finished(&library, &ClipLibrary::enrichmentsFinished);
    EXPECT_EQ(library.pendingEnrichments(), 8);
    int most = 0;
    // Polls for up to 60 s, recording the most ffmpeg processes seen at once under the root. That
    // peak must be at least one and never above enrichmentLimit.
    ASSERT_TRUE(waitUntil(
        [&] {
            most = std::max(most, ffmpegRunsIn(store.root()));
            return library.pendingEnrichments() == 0;
        },
        60000));
    EXPECT_GT(most, 0);
    EXPECT_LE(most, ClipLibrary::enrichmentLimit);
    // enrichmentsFinished fires once, when the whole queue has drained, not once per clip.
    EXPECT_EQ(finished.count(), 1);
    for (const MediaClip& clip : library.clips()) {
        EXPECT_TRUE(clip.thumbnail);
        EXPECT_EQ(clip.filmstrip.size(), 16);
        EXPECT_TRUE(clip.waveform);
    }
}

// The user waits for a listen or an export: an adopted clip's thumbnail is
// made (the adoption gives the clip with it), its filmstrip and waveform
// only once that work has ended.
TEST(ClipLibrary, SidePicturesWaitForUrgentWorkToEnd)
{
    QTemporaryDir dir;
    ClipLibrary library(dir.filePath(QStringLiteral("Library")));
    // Urgency lasts as long as this object lives. It exists before the adoption, and unique_ptr
    // lets reset() end it in the middle of the test.
    auto urgent = std::make_unique<WorkPriority::UrgentWork>();
    const MediaClip clip = adopted(library, TestSupport::videoWithSound(2, 160, 90, 25));
    EXPECT_TRUE(clip.thumbnail);
    // 700 ms is enough for side pictures to start if they were not held, yet the filmstrip and
    // waveform are still missing.
    QTest::qWait(700);
    EXPECT_TRUE(library.clip(clip.id)->filmstrip.isEmpty());
    EXPECT_FALSE(library.clip(clip.id)->waveform);
    EXPECT_EQ(library.pendingEnrichments(), 1);

    // Ending the urgency lets the held enrichment run.
    urgent.reset();
    ASSERT_TRUE(settled(library));
    EXPECT_EQ(library.clip(clip.id)->filmstrip.size(), 16);
    EXPECT_TRUE(library.clip(clip.id)->waveform);
}

// On two cores the jobs' pool has two threads. Side pictures asked for while
// a listen runs wait for it to end, and none of that waiting may hold up a
// file the user opens meanwhile.
TEST(ClipLibrary, AFileAdoptedWhileSidePicturesAreHeldArrivesAtOnce)
{
    // Sets the shared pool to two threads for the rest of the process, not only this test.
    Async::pool().setMaxThreadCount(2);
    QTemporaryDir dir;
    const LibraryStore store(dir.filePath(QStringLiteral("Library")));
    QList<StoredClip> records;
    for (int i = 0; i < 3; ++i)
        records.append(placeInLibrary(store, TestSupport::videoWithSound(2, 160, 90, 25), true, true));
    store.save(records);
    const QString opened = TestSupport::videoWithSound(3, 320, 240, 25);

    ClipLibrary library(store.root());
    // The three clips' pictures are asked for; then the listen begins, so
    // each picture's program waits to start while it runs.
    QCoreApplication::processEvents();
    // Urgency starts after the queued requests have been dispatched. The in-place optional lets
    // reset() end it later, and the 300 ms wait lets the three jobs reach their wait.
    std::optional<WorkPriority::UrgentWork> urgent(std::in_place);
    QTest::qWait(300);

    QElapsedTimer clock;
    clock.start();
    QFuture<MediaClip> adoption = library.adopt(opened);
    ASSERT_TRUE(waitFor(adoption, 10000)) << "the adoption waited for the listen";
    // The adoption must finish in under 5 s while urgency lasts, even though three held jobs
    // compete for two pool threads; the 10 s wait only keeps a hang from blocking the run.
    EXPECT_LT(clock.elapsed(), 5000);
    const MediaClip clip = adoption.result();
    EXPECT_TRUE(library.clip(clip.id));
    EXPECT_TRUE(clip.thumbnail);
    // The stored clips' thumbnails are side pictures, unlike the adopted clip's, so they are still
    // missing.
    for (const StoredClip& record : records)
        EXPECT_FALSE(library.clip(record.id)->thumbnail) << "side pictures still wait for the listen";

    urgent.reset();
    ASSERT_TRUE(settled(library));
    for (const MediaClip& each : library.clips())
        EXPECT_TRUE(each.thumbnail);
}

// A library that goes while a picture is being made (held still behind a
// listen, say) ends its program at once rather than waiting for it.
TEST(ClipLibrary, GoingAwayEndsThePicturesBeingMadeAtOnce)
{
    QTemporaryDir dir;
    // An ffmpeg whose filmstrips never come; everything else is the real one.
    const QString fake = dir.filePath(QStringLiteral("bin/ffmpeg"));
    const QString started = dir.filePath(QStringLiteral("strip.pid"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    // For arguments containing select= or hstack, the script writes its own pid and execs sleep
    // 60, so that pid becomes the sleeping process. Every other call execs /usr/bin/ffmpeg.
    // Putting bin first in PATH makes the library find the script.
    ASSERT_TRUE(TestSupport::writeExecutable(
        fake, QByteArray("#!/bin/sh\ncase \"$*\" in *select=*|*hstack*) echo $$ > '") + QFile::encodeName(started)
                  + "'; exec sleep 60;; esac\nexec /usr/bin/ffmpeg \"$@\"\n"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))) + ':' + path);

    auto library = std::make_unique<ClipLibrary>(dir.filePath(QStringLiteral("Library")));
    const MediaClip clip = adopted(*library, TestSupport::videoWithSound(2, 160, 90, 25));
    EXPECT_TRUE(clip.thumbnail);
    qint64 strip = 0;
    // Waits up to 20 s for the pid file to hold a positive number; until it is written it reads as
    // 0.
    EXPECT_TRUE(waitUntil([&] { return (strip = readFile(started).trimmed().toLongLong()) > 0; }, 20000));
    // Urgency is never ended, so the library is destroyed while its pictures are held.
    const WorkPriority::UrgentWork listening;
    QElapsedTimer clock;
    clock.start();
    // Destruction must take under 3 s rather than the 60 s sleep. kill with signal 0 failing means
    // the process no longer exists.
    library.reset();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_NE(::kill(static_cast<pid_t>(strip), 0), 0) << "the filmstrip's program is gone";
    // Restores PATH so later tests run the real ffmpeg. EXPECT failures do not return early, so
    // this line is reached.
    qputenv("PATH", path);
}

// Makes a folder and everything in it look untouched for the given time.
void age(const QString& folder, int seconds)
{
    // Collects the folder itself and every entry beneath it, recursively.
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (entries.hasNext())
        paths.append(entries.next());
    // Access and modification times are both set to now minus seconds. With leftoverAgeSeconds +
    // 60 they sit 60 s past the threshold.
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    for (const QString& path : paths)
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

TEST(ClipLibrary, FoldersLeftByAnInterruptedAdoptionAreReclaimedAtStart)
{
    QTemporaryDir dir;
    const LibraryStore store(dir.filePath(QStringLiteral("Library")));
    const QString fixture = TestSupport::silentVideo(1, 160, 90, 25);
    // kept is indexed with its file present. missing is indexed but its file is removed below.
    // leftover and fresh are never indexed, and foreign's name is no clip id.
    const StoredClip kept = placeInLibrary(store, fixture, true, false);
    // Named by the index although its file is gone: kept for whoever restores it.
    StoredClip missing = placeInLibrary(store, fixture, true, false);
    QFile::remove(store.filePath(missing));
    store.save({kept, missing});
    const StoredClip leftover = placeInLibrary(store, fixture, true, false);
    const StoredClip fresh = placeInLibrary(store, fixture, true, false);
    const QString foreign = store.mediaRoot() + QStringLiteral("/not-a-clip");
    ASSERT_TRUE(QDir().mkpath(foreign));
    const int old = ClipLibrary::leftoverAgeSeconds + 60;
    // Everything is aged except fresh, so leftover is the only unindexed, id-named and old folder.
    for (const QString& folder : {store.mediaDirectory(kept.id), store.mediaDirectory(missing.id),
                                  store.mediaDirectory(leftover.id), foreign})
        age(folder, old);
    // Records the log size so that only lines written after this point are searched.
    const qint64 logStart = TestSupport::logSize();

    {
        ClipLibrary library(store.root());
        // The removal is logged once done.
        ASSERT_TRUE(waitUntil(
            [&] { return TestSupport::logSince(logStart).contains(store.mediaDirectory(leftover.id)); }, 15000));
        EXPECT_FALSE(QFileInfo::exists(store.mediaDirectory(leftover.id)));
        // Only kept is listed: missing's record has no file, yet its folder survives because the
        // index names it.
        EXPECT_EQ(library.clips().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(store.filePath(kept)));
        EXPECT_TRUE(QFileInfo::exists(store.mediaDirectory(missing.id)));
        EXPECT_TRUE(QFileInfo::exists(store.filePath(fresh)));
        EXPECT_TRUE(QFileInfo::exists(foreign));
        // Disk usage equals the two remaining media files, since the removed leftover no longer
        // counts.
        EXPECT_EQ(library.diskUsage(), QFileInfo(store.filePath(kept)).size() + QFileInfo(store.filePath(fresh)).size());
    }

    // An index that cannot be read names nothing for sure: nothing is taken.
    age(store.mediaDirectory(fresh.id), old);
    QFile index(store.indexPath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[ {\"id\": ");
    index.close();
    {
        ClipLibrary damaged(store.root());
        EXPECT_TRUE(damaged.clips().isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(store.filePath(kept)));
    EXPECT_TRUE(QFileInfo::exists(store.filePath(fresh)));
}

TEST(ClipLibrary, GoingAwayWaitsForThePicturesItIsMaking)
{
    QTemporaryDir dir;
    const LibraryStore store(dir.filePath(QStringLiteral("Library")));
    QList<StoredClip> records;
    for (int i = 0; i < 3; ++i)
        records.append(placeInLibrary(store, TestSupport::videoWithSound(3, 320, 240, 25), true, true));
    store.save(records);

    // Three 3 s clips at 320 by 240 keep ffmpeg busy long enough to be seen running.
    auto library = std::make_unique<ClipLibrary>(store.root());
    ASSERT_TRUE(waitUntil([&] { return ffmpegRunsIn(store.root()) > 0; }, 15000));
    // Here, with no urgency holding the pictures, destruction waits for its running work to end.
    library.reset();
    // Nothing of its work is left running, and nothing more is written.
    EXPECT_EQ(ffmpegRunsIn(store.root()), 0);
    QStringList files;
    QDirIterator entries(store.mediaRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files.append(entries.next());
    // The 1.5 s wait gives any late write time to appear before the file lists are compared.
    QTest::qWait(1500);
    QStringList later;
    QDirIterator again(store.mediaRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (again.hasNext())
        later.append(again.next());
    EXPECT_EQ(later, files);
}

} // namespace
