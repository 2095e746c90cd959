// The tour's captions step run for real: PocketSphinx listens to a real
// recording inside Quick Cut, every look is exported by ffmpeg, the first
// line is corrected on disk, and a clip over ten minutes is listened to
// around its selection only.
#include "SpeechFixtures.h"
#include "TestSupport.h"
#include "core/captions/TranscriptStore.h"
#include "demo/CaptionStep.h"
#include "demo/DemoRun.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Eleven and a half minutes of silence with "go forward ten meters" said
// at 300 s and again at 400 s, over a tiny still picture.
QString longTalk()
{
    const QString recording = SpeechFixtures::goForwardRecording();
    return TestSupport::makeMedia(
        QStringLiteral("long-talk.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=gray:size=64x64:rate=1:duration=690"), QStringLiteral("-f"), QStringLiteral("s16le"),
         QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
         QStringLiteral("-i"), recording, QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"),
         QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), recording,
         QStringLiteral("-filter_complex"),
         QStringLiteral("[1:a]adelay=300000,apad=whole_dur=690[a];[2:a]adelay=400000,apad=whole_dur=690[b];"
                        "[a][b]amix=inputs=2:duration=longest:normalize=0[out]"),
         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("[out]"),
         QStringLiteral("-t"), QStringLiteral("690"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ar"), QStringLiteral("44100")});
}

QSize videoSize(const QString& path)
{
    for (const QJsonValue& stream : TestSupport::probe(path).value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            return QSize(object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
    }
    return {};
}

MediaClip adopt(AppCoordinator& coordinator, const QString& path, const QString& title)
{
    const QFuture<MediaClip> adopted = coordinator.library()->adopt(path, title);
    EXPECT_TRUE(TestSupport::waitFor(adopted));
    return adopted.result();
}

TEST(CaptionStep, ListensExportsEveryLookCorrectsAndListensAroundALongSelection)
{
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("prefs.json")));
    AppCoordinator coordinator(&preferences, home.filePath(QStringLiteral("library")));
    const QString demo = home.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(demo));

    // The speech lies at 3.46 … 5.12 s of a 9.5 s clip.
    const QString talkPath = SpeechFixtures::goForwardClip(3, 9.5);
    const QString longPath = longTalk();
    ASSERT_FALSE(talkPath.isEmpty());
    ASSERT_FALSE(longPath.isEmpty());
    const MediaClip talk = adopt(coordinator, talkPath, QStringLiteral("Talk Clip"));
    const MediaClip longClip = adopt(coordinator, longPath, QStringLiteral("Long Talk"));
    ASSERT_TRUE(talk.naturalSize);

    const qint64 logStart = TestSupport::logSize();
    DemoRun run(&coordinator, demo, DemoEnvironment());
    QFuture<void> step = DemoDriver::caption(run, talk, talk.naturalSize->toSize(), longClip);
    ASSERT_TRUE(TestSupport::waitFor(step, 480000));
    try {
        step.waitForFinished();
    } catch (const AppError& error) {
        FAIL() << error.errorDescription().toStdString();
    }
    const QString log = TestSupport::logSince(logStart);
    SCOPED_TRACE(log.toStdString());

    EXPECT_FALSE(coordinator.quickCutWindow()) << "the step closes Quick Cut";
    EXPECT_EQ(coordinator.exporter()->phase().kind(), ExportPhase::Kind::idle);

    // Heard for real, timed by the listening itself.
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] captions: can caption true, language en-US, existing false")));
    const QRegularExpression heard(QStringLiteral("\\[demo\\] captions: (\\d+) words in (\\d+\\.\\d\\d) s by "));
    const QRegularExpressionMatch match = heard.match(log);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_GT(match.captured(1).toInt(), 0);
    EXPECT_GT(match.captured(2).toDouble(), 0.0);

    // The first line now reads the corrected text, in memory and on disk,
    // and a reopened window still has the captions.
    EXPECT_TRUE(log.contains(QStringLiteral("\u201d to \u201cAlright, watch closely now.\u201d, on disk Alright, watch closely now.")));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] captions: reopened with 4 words, on true")));
    const std::optional<Transcript> stored =
        TranscriptStore().load(coordinator.library()->store().mediaDirectory(talk.id));
    ASSERT_TRUE(stored);
    ASSERT_GE(stored->words.size(), 1);
    EXPECT_EQ(stored->words.first().text, QStringLiteral("Alright,"));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] headline: lines [\"")));

    // The channel name went on one cut and is stored switched off.
    EXPECT_FALSE(coordinator.branding()->branding().isEnabled);
    EXPECT_EQ(coordinator.branding()->branding().text, QStringLiteral("@yourchannel"));

    const QStringList looks = {QStringLiteral("bold"), QStringLiteral("impact"), QStringLiteral("block"),
                               QStringLiteral("boxed"), QStringLiteral("rounded"), QStringLiteral("serif"),
                               QStringLiteral("typewriter"), QStringLiteral("subtitle")};
    QStringList pictures = {QStringLiteral("24-captions-original.png"), QStringLiteral("25b-headline.png"),
                            QStringLiteral("28-captions-corrected.png"), QStringLiteral("29-captions-settings.png"),
                            QStringLiteral("30-captions-fix-words.png")};
    // The looks and the headline go out over three seconds from the first
    // heard word (the speech starts at 3.46 s), on quarter seconds.
    const QRegularExpressionMatch over =
        QRegularExpression(QStringLiteral("\\[demo\\] captions: looks exported over (\\d+\\.\\d\\d)-(\\d+\\.\\d\\d) s"))
            .match(log);
    ASSERT_TRUE(over.hasMatch());
    const double stretchIn = over.captured(1).toDouble();
    const double stretchOut = over.captured(2).toDouble();
    EXPECT_GE(stretchIn, 3.0);
    EXPECT_LE(stretchIn, 3.5);
    EXPECT_DOUBLE_EQ(stretchOut, stretchIn + 3);
    struct Movie {
        QString name;
        QSize size;
        double seconds;
    };
    QList<Movie> movies = {{QStringLiteral("26b-headline.mp4"), QSize(1080, 1920), stretchOut - stretchIn},
                           {QStringLiteral("26c-headline-only.mp4"), QSize(160, 120), 3.0},
                           {QStringLiteral("27-captions-trimmed.mp4"), QSize(160, 120), 4.3}};
    for (const QString& look : looks) {
        pictures.append(QStringLiteral("25-captions-%1.png").arg(look));
        movies.append({QStringLiteral("26-captions-%1.mp4").arg(look), QSize(1080, 1920), stretchOut - stretchIn});
    }
    for (const QString& name : pictures)
        EXPECT_FALSE(QImage(QDir(demo).filePath(name)).isNull()) << name.toStdString();
    for (const Movie& movie : movies) {
        SCOPED_TRACE(movie.name.toStdString());
        const QString path = QDir(demo).filePath(movie.name);
        EXPECT_EQ(videoSize(path), movie.size);
        EXPECT_NEAR(TestSupport::probeDuration(path), movie.seconds, 0.15);
    }

    // The spoken word (at 4 s of the clip) is yellow in every look but the
    // plain subtitle.
    const auto yellowAt4s = [&](const QString& look) {
        const QString frame = home.filePath(look + QStringLiteral(".png"));
        TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-ss"), QString::number(4 - stretchIn), QStringLiteral("-i"),
                                 QDir(demo).filePath(QStringLiteral("26-captions-%1.mp4").arg(look)),
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), frame});
        const QImage image(frame);
        return TestSupport::countPixels(image, image.rect(), [](QColor c) {
            return c.red() > 200 && c.green() > 170 && c.blue() < 90;
        });
    };
    EXPECT_GT(yellowAt4s(QStringLiteral("bold")), 200);
    EXPECT_EQ(yellowAt4s(QStringLiteral("subtitle")), 0);

    // Over ten minutes long: only the selection widened by 10 s is heard,
    // so the later stretch is not covered until it is listened to.
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] long clip: covered 289.00-320.00, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("covers 399-410: false")));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] long clip after moving: covered ")));
    const QRegularExpression after(QStringLiteral("long clip after moving: covered (\\d+\\.\\d\\d)-420\\.00, first "));
    EXPECT_TRUE(after.match(log).hasMatch());
}

} // namespace
