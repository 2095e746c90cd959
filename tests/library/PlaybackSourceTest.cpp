#include "library/PlaybackSource.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(PlaybackSource, AWholeLocalFileIsItsAbsolutePath)
{
    EXPECT_EQ(PlaybackSource::file(QStringLiteral("/media/clip one.mp4")).engineLocation(),
              QStringLiteral("/media/clip one.mp4"));
    // A name that looks like an address stays a file.
    EXPECT_EQ(PlaybackSource::file(QStringLiteral("/media/edl:x,1,2")).engineLocation(),
              QStringLiteral("/media/edl:x,1,2"));
    // A relative name is made absolute.
    EXPECT_TRUE(PlaybackSource::file(QStringLiteral("relative.mp4")).engineLocation().startsWith(QLatin1Char('/')));
}

TEST(PlaybackSource, OnlyHttpAddressesAreOpened)
{
    EXPECT_EQ(PlaybackSource::file(QUrl(QStringLiteral("https://example.com/v.mp4?a=1"))).engineLocation(),
              QStringLiteral("https://example.com/v.mp4?a=1"));
    for (const char* refused : {"ftp://example.com/v.mp4", "av://lavfi:sine", "edl://a.mp4", "memory://abc"})
        EXPECT_TRUE(PlaybackSource::file(QUrl(QString::fromLatin1(refused))).engineLocation().isEmpty()) << refused;
}

TEST(PlaybackSource, SequencesBecomeAnEditListWithEveryNameTakenLiterally)
{
    const QString odd = QStringLiteral("/m/a,b;c%d é.mp4");
    const PlaybackSource source = PlaybackSource::sequence(
        {{QUrl::fromLocalFile(odd), 1.5, 2.0}, {QUrl::fromLocalFile(QStringLiteral("/m/b.mp4")), 0, std::nullopt}});
    // Each name is written as %N% followed by N bytes: "/m/b.mp4" is 8 bytes, and the é in the odd
    // name takes two, hence toUtf8().size(). Start and length use six decimals, and a piece
    // without a length leaves the length out.
    EXPECT_EQ(source.engineLocation(),
              QStringLiteral("edl://%") + QString::number(odd.toUtf8().size()) + QStringLiteral("%") + odd
                  + QStringLiteral(",start=1.500000,length=2.000000;%8%/m/b.mp4,start=0.000000"));
    // A piece that cannot be played spoils the whole list.
    EXPECT_TRUE(PlaybackSource::sequence({{QUrl::fromLocalFile(odd), -1, 1.0}}).engineLocation().isEmpty());
    // A zero length counts as unplayable, just like a negative start.
    EXPECT_TRUE(PlaybackSource::sequence({{QUrl::fromLocalFile(odd), 0, 0.0}}).engineLocation().isEmpty());
    EXPECT_TRUE(PlaybackSource::sequence({{QUrl(QStringLiteral("ftp://h/x")), 0, 1.0}}).engineLocation().isEmpty());
}

TEST(PlaybackSource, PictureAndSoundTimelinesTakeOneKindOfTrackEach)
{
    const QString odd = QStringLiteral("/m/a,b;c!d.mp4");
    const QUrl a = QUrl::fromLocalFile(odd), b = QUrl::fromLocalFile(QStringLiteral("/m/b.mp4"));
    const PlaybackSource source = PlaybackSource::sequence({{a, 1.5, 2.0}, {b, 0, 1.0}}, {{b, 0, 3.0}});
    const QString literal = QStringLiteral("%") + QString::number(odd.toUtf8().size()) + QStringLiteral("%") + odd;
    // With two lists, each opens with !new_stream and a !delay_open naming its media type, video
    // first and then audio, and every piece carries its length.
    EXPECT_EQ(source.engineLocation(),
              QStringLiteral("edl://!new_stream;!delay_open,media_type=video;") + literal
                  + QStringLiteral(",start=1.500000,length=2.000000;%8%/m/b.mp4,start=0.000000,length=1.000000;"
                                   "!new_stream;!delay_open,media_type=audio;%8%/m/b.mp4,start=0.000000,length=3.000000"));
    // Every piece needs its length, and both timelines need a piece.
    EXPECT_TRUE(PlaybackSource::sequence({{a, 0, std::nullopt}}, {{b, 0, 1.0}}).engineLocation().isEmpty());
    EXPECT_TRUE(PlaybackSource::sequence({{a, 0, 1.0}}, {}).engineLocation().isEmpty());
    // The same pieces in a single list differ from separate picture and sound timelines.
    EXPECT_NE(source, PlaybackSource::sequence({{a, 1.5, 2.0}, {b, 0, 1.0}, {b, 0, 3.0}}));

    // The picture setting takes part in equality and fixes the shown size.
    const PlaybackSource fitted = source.withPicture({QSize(640, 360), true, nullptr});
    EXPECT_NE(fitted, source);
    // Settings equal in every value compare equal; changing only the flag makes them differ.
    EXPECT_EQ(fitted, source.withPicture({QSize(640, 360), true, nullptr}));
    EXPECT_NE(fitted, source.withPicture({QSize(640, 360), false, nullptr}));
    EXPECT_EQ(fitted.shownSize(), QSize(640, 360));
    EXPECT_FALSE(source.shownSize());
}

// The engine plays a sequence as one timeline: stretches of a file whose name
// holds list separators follow each other directly.
TEST(PlaybackSource, ASequencePlaysAsOneTimeline)
{
    const QString original = PlaybackSupport::frameNumberedVideo(4);
    // The copy's name holds a comma, a semicolon and %20, all of which must reach the engine
    // unchanged.
    const QString odd = QDir::tempPath() + QStringLiteral("/take,1;b%20.mp4");
    ASSERT_TRUE(QFile::copy(original, odd));
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController controller(options);
    PlayerView view;
    view.resize(320, 240);
    view.setPlayer(&controller);
    // Pieces of 0.5 s at 1.0 s and at 3.0 s make a 1 s timeline, loaded with that length.
    controller.load(PlaybackSource::sequence({{QUrl::fromLocalFile(odd), 1.0, 0.5}, {QUrl::fromLocalFile(odd), 3.0, 0.5}}),
                    1.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller.player()->frameCount() > 0; }, 15000));

    // Seeks the timeline, then polls the painted frame number for up to 5 s and returns the last
    // number read.
    const auto shownAfterSeek = [&](double target, int expected) {
        controller.seek(target);
        int shown = -1;
        TestSupport::waitUntil(
            [&] {
                const QImage picture = view.grab().toImage();
                shown = PlaybackSupport::readFrameNumber(picture, PlayerView::pictureRect(QSizeF(320, 240), picture.rect()));
                return shown == expected;
            },
            5000);
        return shown;
    };
    // The clip numbers 30 frames a second, so timeline 0.4 s is file 1.4 s, frame 42; 0.5 s begins
    // the second piece at 3.0 s, frame 90; and 0.6 s gives 93.
    EXPECT_EQ(shownAfterSeek(0.0, 30), 30);
    EXPECT_EQ(shownAfterSeek(0.4, 42), 42);
    EXPECT_EQ(shownAfterSeek(0.5, 90), 90);
    EXPECT_EQ(shownAfterSeek(0.6, 93), 93);
}
