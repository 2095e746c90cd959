/*
 * Checks how a MediaClip converts to and from the StoredClip record of the library index: kind
 * from isVideo, output format from the extension, and size from width and height. Equality and
 * hashing depend on the id.
 */
#include "library/MediaClip.h"

#include <gtest/gtest.h>

namespace {

// Fills every StoredClip field so that a round trip through MediaClip can be compared as a whole.
StoredClip record()
{
    StoredClip stored;
    stored.id = QUuid::createUuid();
    stored.title = QStringLiteral("Talk");
    stored.fileName = QStringLiteral("talk.mov");
    stored.duration = 8;
    stored.isVideo = true;
    stored.formatExtension = QStringLiteral("mp4");
    stored.width = 1920;
    stored.height = 1080;
    stored.frameRate = 25;
    stored.hasAudio = true;
    stored.originalPath = QStringLiteral("/home/me/talk.mov");
    stored.addedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    stored.isPinned = true;
    return stored;
}

TEST(MediaClip, ConvertsToAndFromItsIndexRecord)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/lib/Media/X/talk.mov"));
    const StoredClip stored = record();
    const MediaClip clip = MediaClip::fromStored(stored, file);
    EXPECT_EQ(clip.fileURL, file);
    EXPECT_EQ(clip.kind, MediaKind::video);
    EXPECT_EQ(clip.format, OutputFormat::mp4);
    EXPECT_EQ(clip.naturalSize, QSizeF(1920, 1080));
    EXPECT_FALSE(clip.thumbnail);
    EXPECT_TRUE(clip.filmstrip.isEmpty());
    // The round trip equals the record only because the URL's file name matches stored.fileName;
    // toStored takes the name from the URL, as a.m4a below shows.
    EXPECT_EQ(clip.toStored(), stored);
}

TEST(MediaClip, RecordRules)
{
    StoredClip stored = record();
    stored.formatExtension = QStringLiteral("MP3");
    stored.height.reset();
    stored.isVideo = false;
    const MediaClip clip = MediaClip::fromStored(stored, QUrl::fromLocalFile(QStringLiteral("/x/a.m4a")));
    // Only an exact "mp3" is audio; one size value alone is no size.
    EXPECT_EQ(clip.format, OutputFormat::mp4);
    EXPECT_EQ(clip.kind, MediaKind::audio);
    // With height reset, naturalSize is empty, and toStored then drops width as well.
    EXPECT_FALSE(clip.naturalSize);
    const StoredClip back = clip.toStored();
    EXPECT_EQ(back.formatExtension, QStringLiteral("mp4"));
    EXPECT_FALSE(back.width);
    EXPECT_FALSE(back.height);
    EXPECT_EQ(back.fileName, QStringLiteral("a.m4a"));

    stored.formatExtension = QStringLiteral("mp3");
    EXPECT_EQ(MediaClip::fromStored(stored, {}).format, OutputFormat::mp3);

    // Equal by id alone.
    MediaClip renamed = clip;
    renamed.title = QStringLiteral("Other");
    // Changing the title leaves the clips equal with the same hash, since only the id is compared.
    EXPECT_EQ(renamed, clip);
    EXPECT_EQ(qHash(renamed), qHash(clip));
    EXPECT_EQ(MediaKinds::fromRawValue(MediaKinds::rawValue(MediaKind::audio)), MediaKind::audio);
    EXPECT_EQ(MediaKinds::rawValue(MediaKind::video), QStringLiteral("video"));
}

} // namespace
