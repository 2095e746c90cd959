// One-clip exports that reframe, caption and mute, with the real ffmpeg on a
// short clip of speech.
#include "export/ExportEngine.h"

#include "ExportMeasure.h"
#include "ExportTestSupport.h"
#include "SpokenClip.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using ExportTestSupport::clipFor;
using TestSupport::probe;
using TestSupport::probeDuration;
using TestSupport::waitFor;

QString finish(QFuture<QString> future, ExportEngine& engine)
{
    EXPECT_TRUE(waitFor(future, 120000));
    try {
        return future.result();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << " / " << engine.phase().message().toStdString();
    }
    return {};
}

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

TEST(DrawnClipExport, VerticalWithSwearWordsMuted)
{
    ExportEngine engine;
    engine.setCensorListSource([] { return CensorList(); });
    CaptionStyle style;
    style.censorsSwearing = true;
    const QString path = finish(engine.trim(spokenClip(), 0.3, 3.3, false, portrait(),
                                            CaptionRender{SpokenClip::words(), style}, std::nullopt),
                                engine);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Spoken [0.00-0.03] 1080x1920.mp4"));
    const QJsonObject video = stream(path, QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1080);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 1920);
    EXPECT_EQ(stream(path, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("aac"));
    EXPECT_NEAR(probeDuration(path), 3.0, 0.1);

    // "shit" is spoken at 1.35 … 1.65 s of the clip, 1.05 … 1.35 s of the export.
    ASSERT_GT(ExportMeasure::soundLevel(SpokenClip::path(), 1.4, 1.6), 0.01);
    EXPECT_LT(ExportMeasure::soundLevel(path, 1.1, 1.3), 0.001);
    EXPECT_GT(ExportMeasure::soundLevel(path, 1.9, 2.4), 0.01);
}

TEST(DrawnClipExport, NothingIsMutedUnlessTheStyleCensors)
{
    ExportEngine engine;
    engine.setCensorListSource([] { return CensorList(); });
    const QString path = finish(engine.trim(spokenClip(), 0.3, 3.3, true, std::nullopt,
                                            CaptionRender{SpokenClip::words(), CaptionStyle()}, std::nullopt),
                                engine);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Spoken [0.00-0.03].mp4"));
    EXPECT_EQ(stream(path, QStringLiteral("video")).value(QStringLiteral("width")).toInt(), SpokenClip::width);
    EXPECT_GT(ExportMeasure::soundLevel(path, 1.1, 1.3), 0.01);
}

} // namespace
