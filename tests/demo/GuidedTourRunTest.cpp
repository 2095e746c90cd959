// The guided tour run by the real program, headless, the way CI runs it: on
// the demo files scripts/demo-media.sh makes, with the link and the stream
// served on 127.0.0.1 (TRIMORA_DEMO_NET=1) and TRIMORA_DEMO_QUIT=1, the
// program must quit by itself after "ok", and the movies it leaves must have
// the sizes and lengths the tour asks of them. Meanwhile another program
// writes failure lines to the same debug log; they are not the tour's.
#include "DemoProgram.h"
#include "HeadlessDemo.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <gtest/gtest.h>

namespace {

struct Movie {
    const char* name;
    QSize size;
    double seconds;
    double tolerance; // a cut that is not exact may start at the keyframe before
};

TEST(GuidedTourRunTest, AHeadlessTourEndsOkQuitsByItselfAndLeavesItsMovies)
{
    HeadlessDemo demo;
    demo.set(QStringLiteral("DEMO_MEDIA"), QStringLiteral("1"));
    // What is checked here is what the tour makes of its files, not how a
    // person sees it: the videos at 4 frames a second keep the movies'
    // lengths and sizes with under a seventh of the frames to encode, and
    // every exact cut the tour makes (on whole quarter seconds) still falls
    // on a frame.
    demo.set(QStringLiteral("DEMO_MEDIA_RATE"), QStringLiteral("4"));
    demo.set(QStringLiteral("DEMO_MEDIA_DIR"), QStringLiteral(SNAPKEEL_TEST_CACHE_DIR) + QStringLiteral("/tour-media-4"));
    demo.set(QStringLiteral("DEMO_LONG_TALK"), QStringLiteral("0"));
    demo.set(QStringLiteral("TRIMORA_DEMO_QUIT"), QStringLiteral("1"));
    demo.set(QStringLiteral("TRIMORA_DEMO_NET"), QStringLiteral("1"));
    demo.set(QStringLiteral("SNAPKEEL_TOOLS"), QStringLiteral(SNAPKEEL_TEST_BIN_DIR));
    // The same link media the section-picking step's own test serves.
    demo.set(QStringLiteral("DEMO_LINK_MEDIA"), QStringLiteral(SNAPKEEL_TEST_CACHE_DIR) + QStringLiteral("/demo-link"));
    const QString sharedLog = demo.path(QStringLiteral("home/.local/state/Trimora/trimora.log"));
    QDir().mkpath(QFileInfo(sharedLog).path());
    QProcess other;
    other.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("while :; do echo \"[2026-12-14T20:00:00.000Z] [Trimora] LooksScenario.cpp:40 - "
                                "[demo] looks: FAILED Downloaded file not found\" >>\"$1\"; sleep 1; done"),
                 QStringLiteral("other"), sharedLog});
    ASSERT_TRUE(other.waitForStarted());
    const bool ended = demo.run(540);
    other.kill();
    other.waitForFinished();
    ASSERT_TRUE(ended) << demo.scriptOutput().toStdString();
    // Both wrote there: the other program and the tour.
    const QString shared = DemoProgram::readAll(sharedLog);
    EXPECT_TRUE(shared.contains(QStringLiteral("[demo] looks: FAILED"))) << shared.left(2000).toStdString();
    EXPECT_TRUE(shared.contains(QStringLiteral("[demo] done"))) << shared.right(2000).toStdString();

    EXPECT_EQ(demo.exitCode(), 0) << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.done().toStdString(), "ok");
    EXPECT_TRUE(demo.scriptOutput().contains(QStringLiteral("snapkeel quit by itself")))
        << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.logLines(QStringLiteral("FAILED")).join(QLatin1Char('\n')).toStdString(), "");
    // Every step ran, none was skipped: the last picture of each is there.
    for (const char* picture : {"0-popover.png", "5d-editor-edge-trimmed.png", "9-export-done.png", "11b-pinned.png",
                                "19-branding-preview.png", "21b-quickcut-saved.png", "30-captions-fix-words.png",
                                "32-editor-framing.png", "18-quickcut-from-section.png", "12-missing-clip.png"})
        EXPECT_TRUE(QFile::exists(demo.output(QString::fromLatin1(picture)))) << picture;

    // The caption looks and the headline go out over the three seconds of
    // the talk that start at its first heard word.
    const QStringList stretchLines = demo.logLines(QStringLiteral("[demo] captions: looks exported over "));
    ASSERT_EQ(stretchLines.size(), 1) << demo.log().toStdString();
    const QRegularExpressionMatch stretch =
        QRegularExpression(QStringLiteral("over (\\d+\\.\\d\\d)-(\\d+\\.\\d\\d) s")).match(stretchLines.first());
    ASSERT_TRUE(stretch.hasMatch()) << stretchLines.first().toStdString();
    const double looks = stretch.captured(2).toDouble() - stretch.captured(1).toDouble();
    EXPECT_DOUBLE_EQ(looks, 3.0);

    // The sequence built from the demo files is the stream's 1–7 s, the
    // talk's 0–5 s and the memo's 2–6 s on the stream's canvas; the vertical
    // one is the talk's 0–9.5 s, the stream's 2–5 s and the phone's 0–3 s.
    const QList<Movie> movies{
        {"7-export.mp4", {1280, 720}, 15, 0.1},
        {"10-quickcut-trim.mp4", {1280, 720}, 4.5, 0.1},
        {"19-branded.mp4", {1280, 720}, 15, 0.1},
        {"20-branded-trim.mp4", {1280, 720}, 6, 1.1},
        {"22-reshape-split.mp4", {1080, 1920}, 6, 0.1},
        {"22-reshape-fill.mp4", {1080, 1920}, 6, 0.1},
        {"22-reshape-blur.mp4", {1080, 1920}, 6, 0.1},
        {"22-reshape-square.mp4", {1080, 1080}, 6, 0.1},
        {"26-captions-bold.mp4", {1080, 1920}, looks, 0.1},
        {"26-captions-subtitle.mp4", {1080, 1920}, looks, 0.1},
        {"26b-headline.mp4", {1080, 1920}, looks, 0.1},
        {"26c-headline-only.mp4", {1280, 720}, 3, 1.1},
        {"27-captions-trimmed.mp4", {1280, 720}, 4.3, 1.1},
        {"34-sequence-vertical.mp4", {1080, 1920}, 15.5, 0.1},
    };
    for (const Movie& movie : movies) {
        SCOPED_TRACE(movie.name);
        const QString path = demo.output(QString::fromLatin1(movie.name));
        const QJsonObject probed = TestSupport::probe(path);
        ASSERT_FALSE(probed.isEmpty());
        QSize size;
        for (const QJsonValue& stream : probed.value(QStringLiteral("streams")).toArray())
            if (stream[QStringLiteral("codec_type")].toString() == QLatin1String("video"))
                size = QSize(stream[QStringLiteral("width")].toInt(), stream[QStringLiteral("height")].toInt());
        EXPECT_EQ(size, movie.size);
        EXPECT_NEAR(TestSupport::probeDuration(path), movie.seconds, movie.tolerance);
    }
}

} // namespace
