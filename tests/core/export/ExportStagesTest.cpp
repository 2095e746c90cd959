// Export stage planning without ffmpeg or font files: which stages an export
// gets, in which order, and what they write into the work folder.
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"
#include "core/export/ClipStages.h"
#include "core/export/ExportFileError.h"
#include "core/export/SequenceCommand.h"
#include "core/export/SequenceStages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide; counts how often the plan asked.
struct FakeFonts {
    // Goes up by one each time the plan asks for a width measurer for a CaptionMetrics; the clip
    // test expects at least one ask.
    int widthAsked = 0;
    // Goes up by one each time the plan asks for the fixed ratio of a font, which a headline alone
    // must do.
    int ratioAsked = 0;

    CaptionTextMeasure measure()
    {
        // The first callback answers 1.25 for any font. The second hands back a measurer that
        // gives 10 px per character, so "banana" measures 60 px. Both capture this, so the
        // FakeFonts must stay alive while the measure is in use.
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

// Words 0.4 s long, starting every 0.5 s from zero, each with 0.9 as its last field: three words
// span 0–0.4, 0.5–0.9 and 1.0–1.4.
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
    // A missing or unreadable file reads as empty, so a script that was not written fails
    // contains() checks and yields no Dialogue lines.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ExportStageContext context(const QString& folder)
{
    // A 1920x1080 frame with sound; the censoring test clears hasAudio on a copy of this.
    return ExportStageContext{folder, QSize(1920, 1080), 0, 3, 3, true};
}

BrandingRender channelName(const QString& text)
{
    // Branding switched on with the given text at bottom centre; a test that needs a font sets it
    // on the drawing separately.
    BrandingRender render;
    render.branding = Branding(true, text, std::nullopt, Branding::Position::bottomCenter, 0);
    return render;
}

SequenceExportPiece spokenPiece(QList<TranscriptWord> spoken, double in, double out)
{
    // A 1920x1080 video piece cut from inPoint to outPoint. Word times stay in source time, and
    // the sequence shifts them by the in point.
    SequenceExportPiece piece;
    piece.source.path = QStringLiteral("/m/spoken.mp4");
    piece.source.naturalSize = QSizeF(1920, 1080);
    piece.inPoint = in;
    piece.outPoint = out;
    piece.words = std::move(spoken);
    return piece;
}

TEST(ClipStages, NothingToDrawLeavesThePictureAlone)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    // An empty ClipDrawing must give no stages and write nothing into the work folder.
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
    // A portrait reframe turns on the crop stage and makes the reframed size taller than it is
    // wide.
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
    // The stages are chained by label as a command would chain them: 0:v → a → b → outv. Index 0
    // crops, index 1 burns the caption script and index 2 draws the channel name.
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
    // The mute filter reads the source sound 0:a and ends in outa.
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
    // censorsSwearing is off in a default CaptionStyle, so a listed word alone mutes nothing.
    EXPECT_TRUE(ClipStages::build(drawing, context(folder.path()), fonts.measure()).sound.isEmpty());

    drawing.captions->style.censorsSwearing = true;
    ExportStageContext silent = context(folder.path());
    // With the style asking for censoring but no sound, there is still nothing to mute.
    silent.hasAudio = false;
    EXPECT_TRUE(ClipStages::build(drawing, silent, fonts.measure()).sound.isEmpty());
}

TEST(CaptionStage, AHeadlineAloneStillWritesTheScript)
{
    QTemporaryDir folder;
    FakeFonts fonts;
    const CaptionStyle style;
    const CaptionMetrics metrics(style, 1080, 1920);
    // With no words and no headline, or a headline of blanks only, no script is made and the
    // folder stays empty.
    EXPECT_FALSE(CaptionStage::make(folder.path(), {}, style, metrics, std::nullopt, 3, fonts.measure()));
    EXPECT_FALSE(CaptionStage::make(folder.path(), {}, style, metrics, Headline(QStringLiteral("  ")), 3,
                                    fonts.measure()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A headline with no words is enough for a script, and laying it out asks for the font ratio.
    const auto script =
        CaptionStage::make(folder.path(), {}, style, metrics, Headline(QStringLiteral("Big news")), 3, fonts.measure());
    ASSERT_TRUE(script);
    EXPECT_TRUE(read(script->file).contains("Big news"));
    EXPECT_GT(fonts.ratioAsked, 0);
}

TEST(CaptionStage, AWorkFolderThatCannotBeWrittenIsAnExportFileError)
{
    QTemporaryDir folder;
    // A plain file stands where the work folder should be, so writing inside it fails.
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FakeFonts fonts;
    const CaptionStyle style;
    const CaptionMetrics metrics(style, 1080, 1920);
    // Both the caption script and the channel-name text must report that failure as
    // ExportFileError.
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
    // Two one-second pieces give the plan a 2 s total; word times stay in each piece's source
    // time.
    const QList<SequenceExportPiece> pieces{spokenPiece(words({"one", "banana"}), 0, 1),
                                            spokenPiece(words({"three"}), 0, 1)};

    const SequenceStages stages =
        SequenceStageBuilder::build(drawing, pieces, {folder.path(), 1080, 1920, 2}, fonts.measure());
    ASSERT_EQ(stages.picture.size(), 2);
    // Sequence stages start from the concat outputs catv and cata instead of one input's streams,
    // and captions come before branding.
    EXPECT_TRUE(stages.picture[0].statements("catv", "a", 1).join(';').contains(CaptionStage::scriptName));
    EXPECT_TRUE(stages.picture[1].statements("a", "outv", 1).join(';').contains("drawtext"));
    ASSERT_FALSE(stages.censor.isEmpty());
    EXPECT_TRUE(stages.censor.join(';').contains("cata"));

    // A default SequenceDrawing asks for no captions, branding or censoring, so both stage lists
    // stay empty.
    drawing = SequenceDrawing{};
    const SequenceStages none =
        SequenceStageBuilder::build(drawing, pieces, {folder.path(), 1080, 1920, 2}, fonts.measure());
    EXPECT_TRUE(none.picture.isEmpty());
    EXPECT_TRUE(none.censor.isEmpty());
}

// Words spread over [from, …), one every 0.4 s.
QList<TranscriptWord> spokenFrom(const QStringList& texts, double from)
{
    QList<TranscriptWord> result;
    double at = from;
    for (const QString& text : texts) {
        // Each word lasts 0.3 s, leaving 0.1 s before the next one.
        result << TranscriptWord{text, at, at + 0.3, 0.9};
        at += 0.4;
    }
    return result;
}

// A video with sound, a sound-only clip and a silent video with its own
// framing, each with words; the second and third come from other sources.
SequenceExportRequest threeSpokenPieces()
{
    SequenceExportRequest request;
    // Cut at 0.5–3.0 s, so 2.5 s long, at 29.97 fps. Its words at 0.6, 1.0, 1.4 and 1.8 s in the
    // source land at 0.1, 0.5, 0.9 and 1.3 s in the sequence, the caption start times below.
    SequenceExportPiece first = spokenPiece(spokenFrom({"one", "banana", "two", "shit"}, 0.6), 0.5, 3.0);
    first.source.path = QStringLiteral("/m/one.mp4");
    first.source.frameRate = 29.97;
    first.source.hasAudio = true;

    // A 1.5 s sound-only piece with no picture size, which the expected command pairs with a lavfi
    // black colour input. Its words at 1.1 and 1.5 s appear at 2.6 and 3.0 s, after the first
    // piece's 2.5 s.
    SequenceExportPiece talk = spokenPiece(spokenFrom({"three", "banana"}, 1.1), 1.0, 2.5);
    talk.source.path = QStringLiteral("/m/talk.m4a");
    talk.source.isVideo = false;
    talk.source.naturalSize.reset();
    talk.source.hasAudio = true;

    // A silent 1280x720 piece at 25 fps with its own portrait crop, which the expected command
    // pairs with a lavfi anullsrc input. Its words at 0.2 and 0.6 s appear at 4.2 and 4.6 s.
    SequenceExportPiece framed = spokenPiece(spokenFrom({"four", "banana"}, 0.2), 0, 1.5);
    framed.source.path = QStringLiteral("/m/two.mp4");
    framed.source.naturalSize = QSizeF(1280, 720);
    framed.source.frameRate = 25.0;
    framed.reframe = Reframe();
    framed.reframe->canvas = CanvasShape::portrait;
    framed.reframe->fill = CropFocus{0.3, 0.6, 2};

    request.pieces = {first, talk, framed};
    return request;
}

QStringList textLines(const char* text) { return QString::fromUtf8(text).split(QLatin1Char('\n')); }

// The whole command of a sequence export, made from the request as the
// engine makes it: the arguments and the captions' lines are the ones this
// sequence has always given, so pieces reach ffmpeg unchanged from the
// timeline.
TEST(SequenceStages, AThreePieceSequenceWithWordsGivesItsKnownCommand)
{
    // The arguments before the graph, the graph, the arguments after it.
    struct Command {
        const char* inputs;
        const char* graph;
        const char* outputs;
    };
    struct Case {
        const char* name;
        OutputFormat format;
        CanvasShape canvas;
        // censors, headline and branding only matter for mp4 output; the mp3 case builds no
        // drawing at all.
        bool censors;
        bool headline;
        bool branding;
        Command command;
        // The Dialogue lines expected in the caption script, empty when no script is written.
        QStringList captions;
    };
    // The total is 2.5 + 1.5 + 1.5 = 5.5 s, the headline's span. The first crop 608:1080:656:0 is
    // 1080 × 9/16 = 607.5, rounded to 608, with (1920 − 608) / 2 = 656 on the left. The third crop
    // is 202x360 around 0.3 × 1280 and 0.6 × 720: 384 − 101 = 283 and 432 − 180 = 252. Each mute
    // window opens 0.12 s before a censored word and closes 0.14 s after it, so BANANA at 0.5–0.8
    // s gives 0.380–0.940.
    const Case cases[] = {
        {"portrait, censored, with a headline", OutputFormat::mp4, CanvasShape::portrait, true, true, false,
         {"-hide_banner -nostdin -y -ss 0.500 -t 2.500 -i /m/one.mp4 -ss 1.000 -t 1.500 -i /m/talk.m4a -f lavfi -t 1.500 -i color=c=black:s=1080x1920:r=30 -ss 0.000 -t 1.500 -i /m/two.mp4 -f lavfi -t 1.500 -i anullsrc=r=48000:cl=stereo",
          "[0:v]setpts=PTS-STARTPTS[pre0];[pre0]crop=608:1080:656:0,scale=1080:1920,setsar=1[framed0];[framed0]scale=1080:1920,setsar=1,fps=30,format=yuv420p[v0];[0:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a0];[2:v]setpts=PTS-STARTPTS,format=yuv420p[v1];[1:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a1];[3:v]setpts=PTS-STARTPTS[pre2];[pre2]crop=202:360:283:252,scale=1080:1920,setsar=1[framed2];[framed2]scale=1080:1920,setsar=1,fps=30,format=yuv420p[v2];[4:a]asetpts=PTS-STARTPTS[a2];[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[catv][cata];[cata]asetnsamples=n=256:p=0,volume=volume='max(0,1-(clip((t-0.380)/0.020,0,1)*clip((0.940-t)/0.020,0,1)+clip((t-1.180)/0.020,0,1)*clip((1.740-t)/0.020,0,1)+clip((t-2.880)/0.020,0,1)*clip((3.440-t)/0.020,0,1)+clip((t-4.480)/0.020,0,1)*clip((5.040-t)/0.020,0,1)))':eval=frame[outa];[catv]ass=filename=<work>/captions.ass[outv]",
          "-map [outv] -map [outa] -c:v libx264 -c:a aac -b:a 192k -movflags +faststart <work>/out.mp4"},
         textLines(R"(Dialogue: 1,0:00:00.00,0:00:05.50,Headline,,0,0,0,,{\an5\pos(540,384)}Big news
Dialogue: 0,0:00:00.10,0:00:00.50,Caption,,0,0,0,,{\an5\pos(540,1344)}{\c&H00DDFF&}ONE{\c&HFFFFFF&} {\alpha&HFF&}B***** TWO
Dialogue: 0,0:00:00.50,0:00:00.90,Caption,,0,0,0,,{\an5\pos(540,1344)}ONE {\c&H00DDFF&}B*****{\c&HFFFFFF&} {\alpha&HFF&}TWO
Dialogue: 0,0:00:00.90,0:00:01.30,Caption,,0,0,0,,{\an5\pos(540,1344)}ONE B***** {\c&H00DDFF&}TWO{\c&HFFFFFF&}
Dialogue: 0,0:00:01.30,0:00:02.00,Caption,,0,0,0,,{\an5\pos(540,1344)}{\c&H00DDFF&}S***{\c&HFFFFFF&}
Dialogue: 0,0:00:02.60,0:00:03.00,Caption,,0,0,0,,{\an5\pos(540,1344)}{\c&H00DDFF&}THREE{\c&HFFFFFF&} {\alpha&HFF&}B*****
Dialogue: 0,0:00:03.00,0:00:03.70,Caption,,0,0,0,,{\an5\pos(540,1344)}THREE {\c&H00DDFF&}B*****{\c&HFFFFFF&}
Dialogue: 0,0:00:04.20,0:00:04.60,Caption,,0,0,0,,{\an5\pos(540,1344)}{\c&H00DDFF&}FOUR{\c&HFFFFFF&} {\alpha&HFF&}B*****
Dialogue: 0,0:00:04.60,0:00:05.30,Caption,,0,0,0,,{\an5\pos(540,1344)}FOUR {\c&H00DDFF&}B*****{\c&HFFFFFF&})")},
        {"original with branding", OutputFormat::mp4, CanvasShape::original, false, false, true,
         {"-hide_banner -nostdin -y -ss 0.500 -t 2.500 -i /m/one.mp4 -ss 1.000 -t 1.500 -i /m/talk.m4a -f lavfi -t 1.500 -i color=c=black:s=1920x1080:r=30 -ss 0.000 -t 1.500 -i /m/two.mp4 -f lavfi -t 1.500 -i anullsrc=r=48000:cl=stereo",
          "[0:v]setpts=PTS-STARTPTS,scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=30,format=yuv420p[v0];[0:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a0];[2:v]setpts=PTS-STARTPTS,format=yuv420p[v1];[1:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a1];[3:v]setpts=PTS-STARTPTS,scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=30,format=yuv420p[v2];[4:a]asetpts=PTS-STARTPTS[a2];[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[catv][outa];[catv]ass=filename=<work>/captions.ass[drawn0];[drawn0]drawtext=fontfile=/fonts/bold.ttf:textfile=<work>/branding.txt:expansion=none:fontsize=59:fontcolor=white:borderw=4:bordercolor=black@0.75:x=(w-tw)/2:y=958[outv]",
          "-map [outv] -map [outa] -c:v libx264 -c:a aac -b:a 192k -movflags +faststart <work>/out.mp4"},
         textLines(R"(Dialogue: 0,0:00:00.10,0:00:00.50,Caption,,0,0,0,,{\an5\pos(960,756)}{\c&H00DDFF&}ONE{\c&HFFFFFF&} {\alpha&HFF&}BANANA TWO
Dialogue: 0,0:00:00.50,0:00:00.90,Caption,,0,0,0,,{\an5\pos(960,756)}ONE {\c&H00DDFF&}BANANA{\c&HFFFFFF&} {\alpha&HFF&}TWO
Dialogue: 0,0:00:00.90,0:00:01.30,Caption,,0,0,0,,{\an5\pos(960,756)}ONE BANANA {\c&H00DDFF&}TWO{\c&HFFFFFF&}
Dialogue: 0,0:00:01.30,0:00:02.00,Caption,,0,0,0,,{\an5\pos(960,756)}{\c&H00DDFF&}SHIT{\c&HFFFFFF&}
Dialogue: 0,0:00:02.60,0:00:03.00,Caption,,0,0,0,,{\an5\pos(960,756)}{\c&H00DDFF&}THREE{\c&HFFFFFF&} {\alpha&HFF&}BANANA
Dialogue: 0,0:00:03.00,0:00:03.70,Caption,,0,0,0,,{\an5\pos(960,756)}THREE {\c&H00DDFF&}BANANA{\c&HFFFFFF&}
Dialogue: 0,0:00:04.20,0:00:04.60,Caption,,0,0,0,,{\an5\pos(960,756)}{\c&H00DDFF&}FOUR{\c&HFFFFFF&} {\alpha&HFF&}BANANA
Dialogue: 0,0:00:04.60,0:00:05.30,Caption,,0,0,0,,{\an5\pos(960,756)}FOUR {\c&H00DDFF&}BANANA{\c&HFFFFFF&})")},
        {"sound only", OutputFormat::mp3, CanvasShape::original, false, false, false,
         {"-hide_banner -nostdin -y -ss 0.500 -t 2.500 -i /m/one.mp4 -ss 1.000 -t 1.500 -i /m/talk.m4a -ss 0.000 -t 1.500 -i /m/two.mp4 -f lavfi -t 1.500 -i anullsrc=r=48000:cl=stereo",
          "[0:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a0];[1:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo[a1];[3:a]asetpts=PTS-STARTPTS[a2];[a0][a1][a2]concat=n=3:v=0:a=1[outa]",
          "-map [outa] -c:a libmp3lame -q:a 2 <work>/out.mp3"},
         QStringList()},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        FakeFonts fonts;
        SequenceExportRequest request = threeSpokenPieces();
        request.format = c.format;
        request.canvas = c.canvas;
        // The command is built from the request as the engine builds it. The test then sets the
        // output path and, for a movie, the stages.
        SequenceCommand command = SequenceCommand::forRequest(request);
        const bool movie = c.format == OutputFormat::mp4;
        command.outputPath = QDir(folder.path()).filePath(movie ? QStringLiteral("out.mp4") : QStringLiteral("out.mp3"));
        if (movie) {
            SequenceDrawing drawing;
            CaptionStyle style;
            style.censorsSwearing = c.censors;
            drawing.captions = style;
            if (c.headline)
                drawing.headline = Headline(QStringLiteral("Big news"));
            if (c.branding) {
                drawing.branding = channelName(QStringLiteral("@me"));
                drawing.brandingFont = QStringLiteral("/fonts/bold.ttf");
            }
            drawing.censorList = CensorList({"banana"}, {});
            // The plan gets the command's own pieces, frame size and total duration, so caption
            // times line up with the joined timeline.
            const SequenceStages stages = SequenceStageBuilder::build(
                drawing, command.pieces, {folder.path(), command.frame.width, command.frame.height, command.totalDuration()},
                fonts.measure());
            command.picture = stages.picture;
            command.censor = stages.censor;
            // A fixed software encoder keeps the expected outputs the same whatever hardware the
            // machine has.
            command.videoEncoderArgs = {QStringLiteral("-c:v"), QStringLiteral("libx264")};
        }
        QStringList arguments = command.arguments();
        // The temporary folder's path differs on every run, so it is replaced with <work> before
        // comparing.
        arguments.replaceInStrings(folder.path(), QStringLiteral("<work>"));
        // -filter_complex splits the arguments into inputs, graph and outputs, and it must not be
        // the first argument.
        const qsizetype graph = arguments.indexOf(QStringLiteral("-filter_complex"));
        ASSERT_GT(graph, 0) << c.name;
        EXPECT_EQ(arguments.mid(0, graph).join(QLatin1Char(' ')), QString::fromUtf8(c.command.inputs)) << c.name;
        EXPECT_EQ(arguments.at(graph + 1), QString::fromUtf8(c.command.graph)) << c.name;
        EXPECT_EQ(arguments.mid(graph + 2).join(QLatin1Char(' ')), QString::fromUtf8(c.command.outputs)) << c.name;
        QStringList captions;
        // Only Dialogue lines are compared, leaving the script's header free. For mp3 no script
        // exists and read() gives none.
        for (const QString& line : read(QDir(folder.path()).filePath(CaptionStage::scriptName)).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Dialogue:")))
                captions << line;
        EXPECT_EQ(captions, c.captions) << c.name;
    }
}

} // namespace
