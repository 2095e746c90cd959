// Export stage planning without ffmpeg or font files: which stages an export
// gets, in which order, and what they write into the work folder.
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"
#include "core/export/ClipStages.h"
#include "core/export/ExportFileError.h"
#include "core/export/SequenceStages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide; counts how often the plan asked.
struct FakeFonts {
    int widthAsked = 0;
    int ratioAsked = 0;

    CaptionTextMeasure measure()
    {
        return CaptionTextMeasure{[this](const QString&) {
                                      ++ratioAsked;
                                      return 1.25;
                                  },
                                  [this](const CaptionMetrics&) {
                                      ++widthAsked;
                                      return [](const QString& text) { return 10.0 * text.size(); };
                                  }};
    }
};

QList<TranscriptWord> words(const QStringList& texts)
{
    QList<TranscriptWord> result;
    double at = 0;
    for (const QString& text : texts) {
        result << TranscriptWord{text, at, at + 0.4, 0.9};
        at += 0.5;
    }
    return result;
}

QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ExportStageContext context(const QString& folder)
{
    return ExportStageContext{folder, QSize(1920, 1080), 0, 3, 3, true};
}

BrandingRender channelName(const QString& text)
{
    BrandingRender render;
    render.branding = Branding(true, text, std::nullopt, Branding::Position::bottomCenter, 0);
    return render;
}

TEST(ClipStages, NothingToDrawLeavesThePictureAlone)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    const ExportStages stages = ClipStages::build(ClipDrawing{}, context(folder.path()), fonts.measure());
    EXPECT_FALSE(stages.reframedSize);
    EXPECT_TRUE(stages.picture.isEmpty());
    EXPECT_TRUE(stages.sound.isEmpty());
    EXPECT_TRUE(stages.scratchFiles.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(ClipStages, ReframingCaptionsAndBrandingComeInThatOrder)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    ClipDrawing drawing;
    drawing.reframe = Reframe();
    drawing.reframe->canvas = CanvasShape::portrait;
    CaptionStyle style;
    style.censorsSwearing = true;
    drawing.captions = CaptionRender{words({"one", "banana", "three"}), style};
    drawing.censorList = CensorList({"banana"}, {});
    drawing.branding = channelName(QStringLiteral("@me"));
    drawing.brandingFont = QStringLiteral("/fonts/bold.ttf");

    const ExportStages stages = ClipStages::build(drawing, context(folder.path()), fonts.measure());

    ASSERT_TRUE(stages.reframedSize);
    EXPECT_GT(stages.reframedSize->height(), stages.reframedSize->width());
    ASSERT_EQ(stages.picture.size(), 3);
    EXPECT_TRUE(stages.picture[0].statements("0:v", "a", 1).join(';').contains("crop"));
    const QString script = QDir(folder.path()).filePath(CaptionStage::scriptName);
    EXPECT_TRUE(stages.picture[1].statements("a", "b", 1).join(';').contains(script));
    EXPECT_TRUE(stages.picture[2].statements("b", "outv", 1).join(';').contains("drawtext"));
    EXPECT_TRUE(stages.scratchFiles.contains(script));
    EXPECT_EQ(stages.scratchFiles.size(), 2) << "the caption script and the channel name";
    EXPECT_GT(fonts.widthAsked, 0) << "the captions were measured with the fonts handed in";

    // "banana" is on the user's list and the style censors: the sound is muted there.
    ASSERT_FALSE(stages.sound.isEmpty());
    EXPECT_TRUE(stages.sound.join(';').contains("0:a"));
    EXPECT_TRUE(stages.sound.join(';').contains("outa"));
    EXPECT_TRUE(read(script).contains("Dialogue")) << read(script).toStdString();
}

TEST(ClipStages, CensoringNeedsSoundAndTheStyleAskingForIt)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    ClipDrawing drawing;
    CaptionStyle style;
    drawing.captions = CaptionRender{words({"banana"}), style};
    drawing.censorList = CensorList({"banana"}, {});
    EXPECT_TRUE(ClipStages::build(drawing, context(folder.path()), fonts.measure()).sound.isEmpty());

    drawing.captions->style.censorsSwearing = true;
    ExportStageContext silent = context(folder.path());
    silent.hasAudio = false;
    EXPECT_TRUE(ClipStages::build(drawing, silent, fonts.measure()).sound.isEmpty());
}

TEST(CaptionStage, AHeadlineAloneStillWritesTheScript)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    const CaptionStyle style;
    const CaptionMetrics metrics(style, 1080, 1920);
    EXPECT_FALSE(CaptionStage::make(folder.path(), {}, style, metrics, std::nullopt, 3, fonts.measure()));
    EXPECT_FALSE(CaptionStage::make(folder.path(), {}, style, metrics, Headline(QStringLiteral("  ")), 3,
                                    fonts.measure()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    const auto script =
        CaptionStage::make(folder.path(), {}, style, metrics, Headline(QStringLiteral("Big news")), 3, fonts.measure());
    ASSERT_TRUE(script);
    EXPECT_TRUE(read(script->file).contains("Big news"));
    EXPECT_GT(fonts.ratioAsked, 0);
}

TEST(CaptionStage, AWorkFolderThatCannotBeWrittenIsAnExportFileError)
{
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FakeFonts fonts;
    const CaptionStyle style;
    const CaptionMetrics metrics(style, 1080, 1920);
    EXPECT_THROW(CaptionStage::make(notAFolder, {}, style, metrics, Headline(QStringLiteral("Big news")), 3,
                                    fonts.measure()),
                 ExportFileError);
    EXPECT_THROW(BrandingStage::writeText(channelName(QStringLiteral("@me")).branding, notAFolder), ExportFileError);
}

TEST(SequenceStages, CaptionsOverTheJoinedPiecesThenBranding)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    SequenceDrawing drawing;
    CaptionStyle style;
    style.censorsSwearing = true;
    drawing.captions = style;
    drawing.censorList = CensorList({"banana"}, {});
    drawing.branding = channelName(QStringLiteral("@me"));
    const QList<CaptionSegment> pieces{{words({"one", "banana"}), 0, 1}, {words({"three"}), 0, 1}};

    const SequenceStages stages =
        SequenceStageBuilder::build(drawing, pieces, {folder.path(), 1080, 1920, 2}, fonts.measure());
    ASSERT_EQ(stages.picture.size(), 2);
    EXPECT_TRUE(stages.picture[0].statements("catv", "a", 1).join(';').contains(CaptionStage::scriptName));
    EXPECT_TRUE(stages.picture[1].statements("a", "outv", 1).join(';').contains("drawtext"));
    ASSERT_FALSE(stages.censor.isEmpty());
    EXPECT_TRUE(stages.censor.join(';').contains("cata"));

    drawing = SequenceDrawing{};
    const SequenceStages none =
        SequenceStageBuilder::build(drawing, pieces, {folder.path(), 1080, 1920, 2}, fonts.measure());
    EXPECT_TRUE(none.picture.isEmpty());
    EXPECT_TRUE(none.censor.isEmpty());
}

} // namespace
