/*
 * Checks how SequenceCommand turns a list of clip pieces into one command line that cuts each
 * piece, brings its picture and sound to a common shape, and joins them in order. The helpers
 * build pieces and commands in the order the code needs: kept() drops pieces that are too short,
 * frameFor() then picks the output size and rate from what remains, and only after that are
 * arguments(), statements(), totalDuration() and pieceInputCount() read. The cases cover reframed
 * portrait pieces and letterboxed original pieces. They also cover audio-only and mute pieces that
 * need generated filler inputs, picture stages and censoring placed after the join, and MP3 output
 * that drops all video.
 */
#include "core/export/SequenceCommand.h"

#include "core/reframe/LayoutPlan.h"
#include "core/reframe/ReframeFilter.h"

#include <gtest/gtest.h>

namespace {

// Builds a video piece whose source defaults to 1920x1080 at 29.97 frames per second with sound,
// so each test spells out only what it varies.
SequenceExportPiece video(const QString& path, double in, double out, QSizeF size = QSizeF(1920, 1080),
                          std::optional<double> rate = 29.97, bool sound = true)
{
    SequenceExportPiece piece;
    piece.source.path = path;
    piece.source.naturalSize = size;
    piece.source.frameRate = rate;
    piece.source.hasAudio = sound;
    piece.inPoint = in;
    piece.outPoint = out;
    return piece;
}

// An audio-only piece sets no size and no rate, so frameFor has to fall back to defaults when such
// a piece is the only one.
SequenceExportPiece audio(const QString& path, double in, double out)
{
    SequenceExportPiece piece;
    piece.source.path = path;
    piece.source.isVideo = false;
    piece.source.hasAudio = true;
    piece.inPoint = in;
    piece.outPoint = out;
    return piece;
}

// The order matters: the frame is derived from the kept pieces, so a piece that kept() drops can
// never decide the output size or rate. The encoder arguments and the output path are fixed so
// that expected argument lists can end with them.
SequenceCommand command(const QList<SequenceExportPiece>& pieces, CanvasShape canvas, OutputFormat format = OutputFormat::mp4)
{
    SequenceCommand result;
    result.pieces = SequenceCommand::kept(pieces);
    result.canvas = canvas;
    result.format = format;
    result.frame = SequenceCommand::frameFor(result.pieces, canvas);
    result.videoEncoderArgs = {QStringLiteral("-c:v"), QStringLiteral("libx264")};
    result.outputPath = QStringLiteral("/tmp/out.mp4");
    return result;
}

// Every piece that has its own sound gets this chain: timestamps restarted at zero, then resampled
// to 48 kHz planar float stereo, so concat receives matching audio streams.
const QString resample = QStringLiteral("asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo");

TEST(SequenceCommand, KeepsPiecesLongerThanAHundredthOfASecond)
{
    // A piece must last more than 0.01 s. 1 to 1.005 lasts 0.005 s, 2 to 2 lasts nothing and 3 to
    // 2 is negative, so only d, at 0.02 s, is kept.
    const QList<SequenceExportPiece> kept = SequenceCommand::kept(
        {video(QStringLiteral("a"), 1, 1.005), video(QStringLiteral("b"), 2, 2), video(QStringLiteral("c"), 3, 2),
         video(QStringLiteral("d"), 0, 0.02)});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().source.path, QStringLiteral("d"));
}

TEST(SequenceCommand, FrameComesFromTheFirstVideoClip)
{
    struct Case {
        QList<SequenceExportPiece> pieces;
        CanvasShape canvas;
        SequenceFrame expected;
    };
    // Traced: the first case skips the audio piece, rounds 1919.6x1080.4 to 1920x1080 and 23.976
    // to 24. A rate of 0.4 is raised to 1, 120 is capped at 60, and a missing rate gives 30. The
    // portrait, 4:5 and square canvases set the size whatever the source is. An audio-only list
    // gives 1280x720 at 30.
    const Case cases[] = {
        {{audio(QStringLiteral("a"), 0, 1), video(QStringLiteral("v"), 0, 1, QSizeF(1919.6, 1080.4), 23.976)},
         CanvasShape::original,
         {1920, 1080, 24}},
        {{video(QStringLiteral("v"), 0, 1, QSizeF(1920, 1080), 0.4)}, CanvasShape::portrait, {1080, 1920, 1}},
        {{video(QStringLiteral("v"), 0, 1, QSizeF(1920, 1080), 120)}, CanvasShape::portrait45, {1080, 1350, 60}},
        {{video(QStringLiteral("v"), 0, 1, QSizeF(640, 480), std::nullopt)}, CanvasShape::square, {1080, 1080, 30}},
        {{audio(QStringLiteral("a"), 0, 1)}, CanvasShape::original, {1280, 720, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SequenceCommand::frameFor(c.pieces, c.canvas), c.expected);
    }
    // A video with no natural size on the original canvas also falls back to 1280x720, but it
    // keeps its own rate of 25.
    SequenceExportPiece sizeless = video(QStringLiteral("v"), 0, 1, QSizeF(1, 1), 25);
    sizeless.source.naturalSize.reset();
    EXPECT_EQ(SequenceCommand::frameFor({sizeless}, CanvasShape::original), (SequenceFrame{1280, 720, 25}));
}

TEST(SequenceCommand, TwoPortraitPiecesAreReframedAndJoined)
{
    // Each input is cut with -ss at its in point and -t for its length: 1.5 to 4 gives -ss 1.500
    // -t 2.500. The total is 2.5 + 2 = 4.5.
    const SequenceCommand c = command({video(QStringLiteral("/m/one.mp4"), 1.5, 4), video(QStringLiteral("/m/two.mp4"), 0, 2)},
                                      CanvasShape::portrait);
    // The expected reframing chain is built by the same layout code for a 1920x1080 source, so the
    // test pins how the command wires that chain in, not the crop numbers.
    const LayoutPlan plan = LayoutPlan::make(Reframe().on(CanvasShape::portrait), 1920, 1080);
    QStringList graph;
    for (int k = 0; k < 2; ++k) {
        const QString i = QString::number(k);
        // For input k: timestamps restart into pre k, the reframe writes framed k using the pad
        // prefix c k x, then the picture is scaled to the portrait frame with square pixels, 30
        // fps and yuv420p into v k. The sound goes to a k.
        graph << QStringLiteral("[%1:v]setpts=PTS-STARTPTS[pre%1]").arg(i);
        graph << ReframeFilter::chain(plan, QStringLiteral("pre") + i, QStringLiteral("framed") + i,
                                      QStringLiteral("c%1x").arg(i));
        graph << QStringLiteral("[framed%1]scale=1080:1920,setsar=1,fps=30,format=yuv420p[v%1]").arg(i);
        graph << QStringLiteral("[%1:a]").arg(i) + resample + QStringLiteral("[a%1]").arg(i);
    }
    // concat takes the video and audio pads interleaved piece by piece and writes outv and outa,
    // which the two -map options then select.
    graph << QStringLiteral("[v0][a0][v1][a1]concat=n=2:v=1:a=1[outv][outa]");
    const QStringList expected{
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
        QStringLiteral("-ss"), QStringLiteral("1.500"), QStringLiteral("-t"), QStringLiteral("2.500"),
        QStringLiteral("-i"), QStringLiteral("/m/one.mp4"),
        QStringLiteral("-ss"), QStringLiteral("0.000"), QStringLiteral("-t"), QStringLiteral("2.000"),
        QStringLiteral("-i"), QStringLiteral("/m/two.mp4"),
        QStringLiteral("-filter_complex"), graph.join(QLatin1Char(';')),
        QStringLiteral("-map"), QStringLiteral("[outv]"), QStringLiteral("-map"), QStringLiteral("[outa]"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k"),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("/tmp/out.mp4")};
    EXPECT_EQ(c.arguments(), expected);
    EXPECT_DOUBLE_EQ(c.totalDuration(), 4.5);
    EXPECT_EQ(c.pieceInputCount(), 2);
}

TEST(SequenceCommand, OriginalCanvasFitsEachPieceOnBlackBars)
{
    const SequenceCommand c = command({video(QStringLiteral("/m/one.mp4"), -1, 2)}, CanvasShape::original);
    // On the original canvas each piece is shrunk to fit inside 1920x1080 with its aspect ratio
    // kept, then padded with black so that it sits centred.
    EXPECT_EQ(c.statements().first(),
              QStringLiteral("[0:v]setpts=PTS-STARTPTS,scale=1920:1080:force_original_aspect_ratio=decrease,"
                             "pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=30,format=yuv420p[v0]"));
    // A start before 0 is cut from 0; the length is the piece's own.
    EXPECT_EQ(c.arguments().mid(3, 4), (QStringList{QStringLiteral("-ss"), QStringLiteral("0.000"),
                                                    QStringLiteral("-t"), QStringLiteral("3.000")}));
}

TEST(SequenceCommand, FillersAreNumberedInTheOrderOfTheArguments)
{
    // Piece 1 has no picture and piece 2 has no sound, so each gets a generated filler input right
    // after its own file: 1.5 s of black for the talk and 1 s of silence for the mute clip. Inputs
    // therefore run 0 one, 1 talk, 2 black, 3 mute, 4 silence, while the pads stay numbered by
    // piece.
    const QList<SequenceExportPiece> pieces{video(QStringLiteral("/m/one.mp4"), 0, 2),
                                      audio(QStringLiteral("/m/talk.m4a"), 1, 2.5),
                                      video(QStringLiteral("/m/mute.mp4"), 0, 1, QSizeF(1920, 1080), 29.97, false)};
    const SequenceCommand mp4 = command(pieces, CanvasShape::original);
    const QStringList arguments = mp4.arguments();
    const QString inputs = arguments.mid(0, arguments.indexOf(QStringLiteral("-filter_complex"))).join(QLatin1Char(' '));
    EXPECT_EQ(inputs, QStringLiteral("-hide_banner -nostdin -y -ss 0.000 -t 2.000 -i /m/one.mp4 "
                                     "-ss 1.000 -t 1.500 -i /m/talk.m4a "
                                     "-f lavfi -t 1.500 -i color=c=black:s=1920x1080:r=30 "
                                     "-ss 0.000 -t 1.000 -i /m/mute.mp4 "
                                     "-f lavfi -t 1.000 -i anullsrc=r=48000:cl=stereo"));
    const QStringList graph = mp4.statements();
    // The black filler is generated at the frame size and rate already, so it is only retimed and
    // converted to yuv420p, never scaled.
    EXPECT_TRUE(graph.contains(QStringLiteral("[2:v]setpts=PTS-STARTPTS,format=yuv420p[v1]")));
    EXPECT_TRUE(graph.contains(QStringLiteral("[1:a]") + resample + QStringLiteral("[a1]")));
    EXPECT_TRUE(graph.at(4).startsWith(QStringLiteral("[3:v]setpts=PTS-STARTPTS,scale=")));
    // The generated silence is already 48 kHz stereo, so it is only retimed.
    EXPECT_EQ(graph.at(5), QStringLiteral("[4:a]asetpts=PTS-STARTPTS[a2]"));
    EXPECT_EQ(graph.last(), QStringLiteral("[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[outv][outa]"));
    // Five inputs: three files and two fillers. The total is 2 + 1.5 + 1 = 4.5 s.
    EXPECT_EQ(mp4.pieceInputCount(), 5);
    EXPECT_DOUBLE_EQ(mp4.totalDuration(), 4.5);

    // For MP3 no black filler is added, so the mute clip moves to input 2 and its silence to input
    // 3, which gives four inputs.
    SequenceCommand mp3 = command(pieces, CanvasShape::original, OutputFormat::mp3);
    mp3.outputPath = QStringLiteral("/tmp/out.mp3");
    const QStringList sound = mp3.arguments();
    EXPECT_FALSE(sound.join(QLatin1Char(' ')).contains(QStringLiteral("color=")));
    EXPECT_EQ(mp3.pieceInputCount(), 4);
    // Only sound is joined, with v=0, and the single -map [outa] is followed by the MP3 encoder
    // settings.
    EXPECT_EQ(mp3.statements(),
              (QStringList{QStringLiteral("[0:a]") + resample + QStringLiteral("[a0]"),
                           QStringLiteral("[1:a]") + resample + QStringLiteral("[a1]"),
                           QStringLiteral("[3:a]asetpts=PTS-STARTPTS[a2]"),
                           QStringLiteral("[a0][a1][a2]concat=n=3:v=0:a=1[outa]")}));
    EXPECT_EQ(sound.mid(sound.indexOf(QStringLiteral("-map"))),
              (QStringList{QStringLiteral("-map"), QStringLiteral("[outa]"), QStringLiteral("-c:a"),
                           QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2"),
                           QStringLiteral("/tmp/out.mp3")}));
}

TEST(SequenceCommand, StagesAndCensoringFollowTheJoin)
{
    SequenceCommand c = command({video(QStringLiteral("/m/one.mp4"), 0, 2), audio(QStringLiteral("/m/talk.m4a"), 0, 1)},
                                CanvasShape::original);
    // A stage is given its input pad, its output pad and the index of its first extra file input.
    // This first stage has no files.
    c.picture << FilterStage{{}, [](const QString& in, const QString& out, int) {
                                 return QStringList{QStringLiteral("[%1]ass=x[%2]").arg(in, out)};
                             }};
    // The logo becomes input 3, after one.mp4, talk.m4a and the black filler at input 2, which is
    // why the overlay reads [3:v].
    c.picture << FilterStage{{QStringLiteral("/b/logo.png")}, [](const QString& in, const QString& out, int first) {
                                 return QStringList{QStringLiteral("[%1][%2:v]overlay=9:9[%3]").arg(in).arg(first).arg(out)};
                             }};
    // A censor statement reads the joined sound from cata and must write outa.
    c.censor << QStringLiteral("[cata]volume=0[outa]");
    const QStringList graph = c.statements();
    // Once stages or censoring exist, the join writes catv and cata instead of outv and outa.
    // Censoring comes first, then the stages, chained through drawn pads, with the last stage
    // writing outv.
    EXPECT_EQ(graph.mid(graph.size() - 4),
              (QStringList{QStringLiteral("[v0][a0][v1][a1]concat=n=2:v=1:a=1[catv][cata]"),
                           QStringLiteral("[cata]volume=0[outa]"), QStringLiteral("[catv]ass=x[drawn0]"),
                           QStringLiteral("[drawn0][3:v]overlay=9:9[outv]")}));
    const QStringList arguments = c.arguments();
    const qsizetype filter = arguments.indexOf(QStringLiteral("-filter_complex"));
    // Stage files are added as inputs after every piece and filler input, immediately before
    // -filter_complex.
    EXPECT_EQ(arguments.mid(filter - 2, 2), (QStringList{QStringLiteral("-i"), QStringLiteral("/b/logo.png")}));

    // MP3 draws nothing and mutes nothing.
    c.format = OutputFormat::mp3;
    EXPECT_EQ(c.statements().last(), QStringLiteral("[a0][a1]concat=n=2:v=0:a=1[outa]"));
    // For MP3 the logo input is dropped as well as its overlay statement.
    EXPECT_FALSE(c.arguments().contains(QStringLiteral("/b/logo.png")));
}

} // namespace
