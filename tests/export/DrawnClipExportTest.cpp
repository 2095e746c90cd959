// One-clip exports that reframe, caption and mute, with the real ffmpeg on a
// short clip of speech.
#include "export/ExportEngine.h"

#include "ExportMeasure.h"
#include "ExportTestSupport.h"
#include "SpokenClip.h"
#include "TestSupport.h"

#include "core/branding/BrandingLayout.h"
#include "core/captions/CaptionMetrics.h"
#include "export/BrandingStore.h"
#include "core/captions/HeadlineMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ExportTestSupport::clipFor;
using TestSupport::probe;
using TestSupport::probeDuration;
using TestSupport::waitFor;

// Waits up to 120000 ms for the job. An exception from result() is recorded as a failure and an
// empty path is returned, which callers check with ASSERT_FALSE.
QString finish(const ExportEngine::Job& job, ExportEngine&)
{
    QFuture<QString> future = job->result();
    EXPECT_TRUE(waitFor(future, 120000));
    try {
        return future.result();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    return {};
}

// Returns the first ffprobe stream of the given codec_type, or an empty object, so value lookups
// on a missing stream give empty defaults.
QJsonObject stream(const QString& path, const QString& type)
{
    for (const QJsonValue& value : probe(path).value(QStringLiteral("streams")).toArray())
        if (value.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return value.toObject();
    return {};
}

MediaClip spokenClip()
{
    MediaClip clip = clipFor(SpokenClip::path(), QStringLiteral("Spoken"), OutputFormat::mp4,
                             QSizeF(SpokenClip::width, SpokenClip::height));
    clip.frameRate = 30;
    return clip;
}

Reframe portrait()
{
    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    return framing;
}

// The rows of the frame around a centre line, as a fraction of the height.
QRect band(double centreY, double halfHeight)
{
    // Assumes the 1080x1920 portrait frame. For example, centreY 0.8 and halfHeight 0.05 give y =
    // int(0.75 × 1920) = 1440 and height int(0.1 × 1920) = 192.
    return QRect(0, int((centreY - halfHeight) * 1920), 1080, int(2 * halfHeight * 1920));
}

TEST(DrawnClipExport, VerticalWithCaptionsHeadlineBrandingAndSwearWordsMuted)
{
    QTemporaryDir library;
    QImage logo(200, 100, QImage::Format_ARGB32);
    // A solid green logo makes the logo countable with greenPixels. The reference frames carry no
    // green at all.
    logo.fill(QColor(0, 255, 0));
    const QString logoSource = library.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(logoSource));
    BrandingStore store(library.path());
    store.setLogo(QUrl::fromLocalFile(logoSource));
    // Turns branding on with a channel name, keeps the logo file name that setLogo stored, and
    // centres it.
    store.setBranding(Branding(true, QStringLiteral("Snapkeel Test"), store.branding().logoFileName,
                               Branding::Position::center, 0));
    const std::optional<BrandingRender> branding = store.render();
    ASSERT_TRUE(branding);

    ExportEngine engine;
    engine.setCensorListSource([] { return CensorList(); });
    CaptionStyle style;
    style.censorsSwearing = true;
    const Headline headline(QStringLiteral("Words on a picture"));
    // Exports 0.3 to 4.0 s of the spoken clip, reframed to portrait with branding, captions and a
    // headline drawn and swearing censored.
    const QString path = finish(engine.start(ClipExportRequest{.source = spokenClip().exportSource(),
                                                               .inPoint = 0.3,
                                                               .outPoint = 4.0,
                                                               .precise = false,
                                                               .branding = branding,
                                                               .reframe = portrait(),
                                                               .captions = CaptionRender{SpokenClip::words(), style},
                                                               .headline = headline}),
                                engine);
    ASSERT_FALSE(path.isEmpty());
    // The same cut and framing with nothing drawn, to compare the pictures with.
    const QString plain = finish(engine.start(ClipExportRequest{.source = spokenClip().exportSource(),
                                                                .inPoint = 0.3,
                                                                .outPoint = 4.0,
                                                                .precise = false,
                                                                .reframe = portrait()}),
                                 engine);
    ASSERT_FALSE(plain.isEmpty());

    // With reframing, the name ends with the canvas size. The unframed export in the next test has
    // none.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Spoken [0.00-0.04] 1080x1920.mp4"));
    // Only the movie is left in the output folder, with no caption or branding files beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    const QJsonObject video = stream(path, QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1080);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 1920);
    EXPECT_EQ(stream(path, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("aac"));
    // 4.0 − 0.3 = 3.7 s.
    EXPECT_NEAR(probeDuration(path), 3.7, 0.1);

    const CaptionMetrics metrics(style, 1080, 1920);
    // Caption rows span 1.5 font sizes on each side of the caption's centre, while headline rows
    // span one font size.
    const QRect captionRows = band(metrics.centerY / 1920, metrics.fontSize / 1920 * 1.5);
    const HeadlineMetrics top(headline, 1080, 1920);
    const QRect headlineRows = band(top.centerY / 1920, top.fontSize / 1920);
    const BrandingLayout layout(1080, 1920);
    const double nameTop = layout.textTop(Branding::Position::center, true);
    const QRect nameRows(0, int(nameTop), 1080, int(layout.textHeight()));
    // "short" is spoken at 1.6 … 1.9 s of the export; the last word ends at
    // 3.0 s and its caption is gone well before 3.6 s; the headline stays.
    for (const double time : {0.5, 1.75, 2.5, 3.6}) {
        const QImage drawn = ExportMeasure::frameAt(path, time);
        const QImage reference = ExportMeasure::frameAt(plain, time);
        ASSERT_FALSE(drawn.isNull());
        ASSERT_EQ(drawn.size(), QSize(1080, 1920));
        const int captionPixels = ExportMeasure::changedPixels(drawn, reference, captionRows);
        // The 3 s threshold splits the times: 0.5, 1.75 and 2.5 fall while words are shown, and
        // 3.6 comes after the last caption has gone.
        if (time < 3)
            EXPECT_GT(captionPixels, 2000) << "caption at " << time;
        else
            EXPECT_LT(captionPixels, 50) << "caption at " << time;
        EXPECT_GT(ExportMeasure::changedPixels(drawn, reference, headlineRows), 2000) << "headline at " << time;
        EXPECT_GT(ExportMeasure::changedPixels(drawn, reference, nameRows), 500) << "channel name at " << time;
        // The 200×100 logo keeps its 2:1 shape, so it covers about logoHeight² × 2 pixels, within
        // 16 × logoHeight for scaling edges. At logoHeight 100, that is 20000 ± 1600.
        EXPECT_NEAR(ExportMeasure::greenPixels(drawn), layout.logoHeight * layout.logoHeight * 2, layout.logoHeight * 2 * 8)
            << "logo at " << time;
        EXPECT_EQ(ExportMeasure::greenPixels(reference), 0);
    }

    // "shit" is spoken at 1.35 … 1.65 s of the clip, 1.05 … 1.35 s of the export.
    ASSERT_GT(ExportMeasure::soundLevel(SpokenClip::path(), 1.4, 1.6), 0.01);
    EXPECT_LT(ExportMeasure::soundLevel(path, 1.1, 1.3), 0.001);
    // Speech after the muted word is still heard.
    EXPECT_GT(ExportMeasure::soundLevel(path, 1.9, 2.4), 0.01);
}

TEST(DrawnClipExport, NothingIsMutedUnlessTheStyleCensors)
{
    ExportEngine engine;
    engine.setCensorListSource([] { return CensorList(); });
    const QString path =
        finish(engine.start(ClipExportRequest{.source = spokenClip().exportSource(),
                                              .inPoint = 0.3,
                                              .outPoint = 3.3,
                                              .captions = CaptionRender{SpokenClip::words(), CaptionStyle()}}),
               engine);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Spoken [0.00-0.03].mp4"));
    // Without reframing, the picture keeps the source width.
    EXPECT_EQ(stream(path, QStringLiteral("video")).value(QStringLiteral("width")).toInt(), SpokenClip::width);
    // The interval muted in the first test stays audible, because the default style does not
    // censor.
    EXPECT_GT(ExportMeasure::soundLevel(path, 1.1, 1.3), 0.01);
}

} // namespace
