/*
 * Checks TrimCommand, which builds the arguments that cut one clip between two times into MP4 or
 * MP3. Filter stages (a reframe crop, a caption burn-in and a logo overlay) are joined by
 * FilterGraphs::link into statements plus extra file inputs. The command places these between the
 * cut and the encoder options. Worked argument lists pin when the streams are copied and when they
 * are re-encoded, and how times are formatted and clamped. TrimNames::fileName cases pin the
 * export name built from the title, the times and the size.
 */
#include "core/export/TrimCommand.h"
#include "core/export/VideoEncoder.h"

#include <gtest/gtest.h>

namespace {

const QString clip = QStringLiteral("/media/Launch Day.mp4");
const QString out = QStringLiteral("/tmp/Trimora-export-X/out.mp4");

// The portrait fill crop of a 1920x1080 source, as the reframing writes it.
FilterStage reframeStage()
{
    // 608 is 1080 × 9 / 16 = 607.5 rounded to an even width, and (1920 − 608) / 2 = 656 centres
    // the crop.
    return {{}, [](const QString& in, const QString& o, int) {
                return QStringList{QLatin1Char('[') + in + QStringLiteral("]crop=608:1080:656:0,scale=1080:1920,setsar=1[")
                                   + o + QLatin1Char(']')};
            }};
}

FilterStage captionStage()
{
    return {{}, [](const QString& in, const QString& o, int) {
                return QStringList{QLatin1Char('[') + in + QStringLiteral("]ass='/tmp/w/captions.ass'[") + o
                                   + QLatin1Char(']')};
            }};
}

FilterStage brandingStage(const QString& logo)
{
    // The logo is the stage's extra input, and first is that input's index, so with one logo after
    // the clip the stage reads [1:v].
    return {{logo}, [](const QString& in, const QString& o, int first) {
                const QString logoPad = QString::number(first) + QStringLiteral(":v");
                return QStringList{QLatin1Char('[') + logoPad + QStringLiteral("]scale=120:-1[logo]"),
                                   QLatin1Char('[') + in + QStringLiteral("][logo]overlay=40:40[") + o + QLatin1Char(']')};
            }};
}

struct ArgumentCase {
    const char* name;
    TrimCommand command;
    QString expected; // the arguments joined by single spaces
};

// Lets a failing parameter be reported by its case name.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

// fits defaults to true, so the source streams count as copyable into MP4 unless a case says
// otherwise. The encoder arguments come from VideoEncoder for a 1080x1920 size and produce the
// x264 string below.
TrimCommand command(OutputFormat format, double in, double outPoint, bool precise, const FilterGraph& graph = {},
                    bool fits = true)
{
    TrimCommand c;
    c.clipPath = clip;
    c.outputPath = out;
    c.format = format;
    c.inPoint = in;
    c.outPoint = outPoint;
    c.precise = precise;
    c.graph = graph;
    c.copyFitsMp4 = fits;
    c.videoEncoderArgs = VideoEncoder::arguments(std::nullopt, QSizeF(1080, 1920));
    return c;
}

const QString x264 = QStringLiteral("-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p");
// Every case but one starts at 62.5 s, so the seek comes out as -ss 62.500, placed before the
// clip's -i.
const QString head = QStringLiteral("-hide_banner -nostdin -y -ss 62.500 -i ") + clip;

std::vector<ArgumentCase> argumentCases()
{
    const FilterGraph portrait = FilterGraphs::link({reframeStage()}, {});
    const FilterGraph everything =
        FilterGraphs::link({reframeStage(), captionStage(), brandingStage(QStringLiteral("/lib/logo-1.png"))}, {});
    // No picture stages, only a sound statement that mutes 1.0 s to 1.4 s and writes outa.
    const FilterGraph censorOnly =
        FilterGraphs::link({}, {QStringLiteral("[0:a]volume=enable='between(t,1.000,1.400)':volume=0[outa]")});
    // Traced: 92.5 − 62.5 gives -t 30.000. Streams are copied only when the cut is not precise,
    // there is no graph and fits is true. A 0.02 s selection is raised to 0.050. An in point of −2
    // with an out point of 3 seeks from 0 and keeps the length of 5. When only censoring is
    // present, the video is mapped straight from 0:v but is still re-encoded.
    return {
        {"portrait fill, not precise",
         command(OutputFormat::mp4, 62.5, 92.5, false, portrait),
         head + QStringLiteral(" -t 30.000 -filter_complex [0:v]crop=608:1080:656:0,scale=1080:1920,setsar=1[outv] "
                               "-map [outv] -map 0:a? ")
             + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ") + out},
        {"original canvas, stream copy",
         command(OutputFormat::mp4, 62.5, 92.5, false),
         head + QStringLiteral(" -t 30.000 -map 0:v:0 -map 0:a? -sn -dn -c copy -movflags +faststart ") + out},
        {"original canvas, precise",
         command(OutputFormat::mp4, 62.5, 92.5, true),
         head + QStringLiteral(" -t 30.000 ") + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ")
             + out},
        {"streams MP4 cannot hold are re-encoded",
         command(OutputFormat::mp4, 62.5, 92.5, false, {}, false),
         head + QStringLiteral(" -t 30.000 ") + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ")
             + out},
        {"MP3",
         command(OutputFormat::mp3, 62.5, 92.5, false),
         head + QStringLiteral(" -t 30.000 -vn -c:a libmp3lame -q:a 2 ") + out},
        {"MP3 ignores the graph",
         command(OutputFormat::mp3, 62.5, 92.5, true, portrait),
         head + QStringLiteral(" -t 30.000 -vn -c:a libmp3lame -q:a 2 ") + out},
        {"a very short selection lasts 0.05 s",
         command(OutputFormat::mp4, 62.5, 62.52, true),
         head + QStringLiteral(" -t 0.050 ") + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ")
             + out},
        {"an in point below 0 starts at 0",
         command(OutputFormat::mp3, -2, 3, false),
         QStringLiteral("-hide_banner -nostdin -y -ss 0.000 -i ") + clip
             + QStringLiteral(" -t 5.000 -vn -c:a libmp3lame -q:a 2 ") + out},
        {"reframe, captions and branding with a logo",
         command(OutputFormat::mp4, 62.5, 92.5, true, everything),
         head
             + QStringLiteral(" -i /lib/logo-1.png -t 30.000 -filter_complex "
                              "[0:v]crop=608:1080:656:0,scale=1080:1920,setsar=1[stage0];"
                              "[stage0]ass='/tmp/w/captions.ass'[stage1];[1:v]scale=120:-1[logo];"
                              "[stage1][logo]overlay=40:40[outv] -map [outv] -map 0:a? ")
             + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ") + out},
        {"censoring only",
         command(OutputFormat::mp4, 62.5, 92.5, false, censorOnly),
         head
             + QStringLiteral(" -t 30.000 -filter_complex [0:a]volume=enable='between(t,1.000,1.400)':volume=0[outa] "
                              "-map 0:v -map [outa] ")
             + x264 + QStringLiteral(" -c:a aac -b:a 192k -movflags +faststart ") + out},
    };
}

class TrimArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(TrimArguments, AreTheExactList)
{
    const ArgumentCase c = GetParam();
    // Compares the joined lists as std::string so that a failure prints both lines whole.
    EXPECT_EQ(c.command.arguments().join(QLatin1Char(' ')).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, TrimArguments, ::testing::ValuesIn(argumentCases()));

TEST(TrimCommand, PathsStayWholeArguments)
{
    TrimCommand c = command(OutputFormat::mp4, 0, 1, false);
    // Spaces, a semicolon and shell characters must stay inside the single argument after -i,
    // unsplit and unchanged.
    c.clipPath = QStringLiteral("/media/a clip; rm -rf ~ $(x).mp4");
    const QStringList arguments = c.arguments();
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-i")) + 1), c.clipPath);
    EXPECT_EQ(arguments.last(), out);
}

TEST(TrimCommand, ReencodesOnlyWhatItMust)
{
    // Traced: precise cuts, streams that do not fit MP4 and any graph re-encode, while MP3 never
    // counts as re-encoding. mayCopy holds only for a non-precise MP4 cut.
    EXPECT_FALSE(command(OutputFormat::mp4, 0, 1, false).reencodes());
    EXPECT_TRUE(command(OutputFormat::mp4, 0, 1, true).reencodes());
    EXPECT_TRUE(command(OutputFormat::mp4, 0, 1, false, {}, false).reencodes());
    EXPECT_TRUE(command(OutputFormat::mp4, 0, 1, false, FilterGraphs::link({reframeStage()}, {})).reencodes());
    EXPECT_FALSE(command(OutputFormat::mp3, 0, 1, true).reencodes());
    EXPECT_TRUE(command(OutputFormat::mp4, 0, 1, false).mayCopy());
    EXPECT_FALSE(command(OutputFormat::mp4, 0, 1, true).mayCopy());
    EXPECT_FALSE(command(OutputFormat::mp3, 0, 1, false).mayCopy());
}

TEST(FilterGraphs, LinkStagesThroughNumberedPads)
{
    // With two stages the pad between them is stage0 and the last stage writes outv. An empty link
    // gives an empty graph that adds no arguments.
    const FilterGraph two = FilterGraphs::link({reframeStage(), captionStage()}, {});
    EXPECT_EQ(two.statements.join(QLatin1Char(';')).toStdString(),
              "[0:v]crop=608:1080:656:0,scale=1080:1920,setsar=1[stage0];[stage0]ass='/tmp/w/captions.ass'[outv]");
    EXPECT_TRUE(FilterGraphs::link({}, {}).isEmpty());
    EXPECT_TRUE(FilterGraphs::link({}, {}).arguments().isEmpty());

    // Two stages with files each: the second stage's file is input 2.
    const FilterGraph logos =
        FilterGraphs::link({brandingStage(QStringLiteral("/a.png")), brandingStage(QStringLiteral("/b.png"))}, {});
    // Extra inputs keep stage order and are numbered from 1 after the clip, so the second logo is
    // read as [2:v].
    EXPECT_EQ(logos.inputs, (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    EXPECT_TRUE(logos.statements.join(QLatin1Char(';')).contains(QStringLiteral("[2:v]scale")));
}

struct NameCase {
    const char* title;
    double in;
    double out;
    std::optional<QSize> reframed;
    OutputFormat format;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.expected; }

class TrimFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TrimFileNames, NameTitleTimesAndSize)
{
    const NameCase c = GetParam();
    EXPECT_EQ(TrimNames::fileName(QString::fromUtf8(c.title), c.in, c.out, c.reframed, c.format).toStdString(),
              c.expected);
}

// Times are written as minutes.seconds, and hours.minutes.seconds beyond an hour: 62.5 shows as
// 1.02 and 4000 s as 1.06.40. A start of −3 is clamped to 0.00, and 9.96 rounds to 0.10. The size
// is appended only when a reframed size is given.
INSTANTIATE_TEST_SUITE_P(
    Examples, TrimFileNames,
    ::testing::Values(
        NameCase{"Launch Day", 62.5, 92.5, QSize(1080, 1920), OutputFormat::mp4, "Launch Day [1.02-1.32] 1080x1920.mp4"},
        NameCase{"Launch Day", 62.5, 92.5, std::nullopt, OutputFormat::mp4, "Launch Day [1.02-1.32].mp4"},
        NameCase{"Launch Day", 62.5, 92.5, std::nullopt, OutputFormat::mp3, "Launch Day [1.02-1.32].mp3"},
        NameCase{"Talk", -3, 4000, std::nullopt, OutputFormat::mp4, "Talk [0.00-1.06.40].mp4"},
        NameCase{"Square", 0, 9.96, QSize(1080, 1080), OutputFormat::mp4, "Square [0.00-0.10] 1080x1080.mp4"}));

} // namespace
