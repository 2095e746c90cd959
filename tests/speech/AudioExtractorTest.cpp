/*
 * Checks the ffmpeg command line that AudioExtractor builds, and what extract does with real
 * media. It either writes a 16 kHz mono WAV of the asked stretch, or throws a TranscriptionError
 * whose kind and text tell a soundless clip apart from an unreadable or missing file. The argument
 * tests need no ffmpeg. The extract tests run ffmpeg and read the result back with WavReader,
 * which is also shown to refuse stereo, missing and non-WAV input.
 */
#include "speech/AudioExtractor.h"

#include "core/captions/TranscriptionError.h"
#include "speech/WavReader.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <limits>

namespace {

// One worked example: start and duration in seconds, and the -ss and -t strings expected for them.
struct ArgumentCase {
    double start;
    double duration;
    const char* ss;
    const char* t;
};

// Lets gtest name a failing instance by its two numbers.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.start << " " << c.duration; }

class ExtractionArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ExtractionArguments, NumbersHaveThreeDecimalsAndNeverGoNegative)
{
    const ArgumentCase c = GetParam();
    const QStringList arguments
        = AudioExtractor::arguments(QStringLiteral("/media/in put.mp4"), c.start, c.duration, QStringLiteral("/tmp/x/speech.wav"));
    // The input path sits at index 10 of this exact list, which the protocol test below relies on.
    EXPECT_EQ(arguments,
              (QStringList{"-hide_banner", "-nostdin", "-y", "-loglevel", "error", "-ss", c.ss, "-t", c.t, "-i",
                           "/media/in put.mp4", "-vn", "-af", "aresample=async=1:first_pts=0", "-ac", "1", "-ar",
                           "16000", "-c:a", "pcm_s16le", "/tmp/x/speech.wav"}));
}

// Worked cases: 3 and 12.5 gain three decimals; negative start and duration both clamp to 0.000; a
// NaN start becomes 0.000; 1.23456 rounds to 1.235; 3661.0005 is expected as 3661.001.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ExtractionArguments,
                         ::testing::Values(ArgumentCase{3, 12.5, "3.000", "12.500"},
                                           ArgumentCase{0, 0.1, "0.000", "0.100"},
                                           ArgumentCase{-2, -1, "0.000", "0.000"},
                                           ArgumentCase{std::numeric_limits<double>::quiet_NaN(), 1.23456, "0.000", "1.235"},
                                           ArgumentCase{3661.0005, 600, "3661.001", "600.000"}));

TEST(AudioExtractor, ANameThatLooksLikeAProtocolStaysALocalFile)
{
    QTemporaryDir dir;
    // Enters the temporary folder so that the relative name resolves against a known path.
    const TestSupport::WorkingDirectory inside(dir.path());
    ASSERT_TRUE(inside.entered());
    const QStringList arguments = AudioExtractor::arguments(QStringLiteral("concat:a.mp4|b.mp4"), 0, 1, QStringLiteral("out.wav"));
    // The relative name is made absolute against the current folder, so its "concat:" prefix is
    // read as part of a file path rather than as an ffmpeg protocol.
    EXPECT_EQ(arguments.at(10), dir.path() + QStringLiteral("/concat:a.mp4|b.mp4"));
}

TEST(AudioExtractor, WritesSixteenKilohertzMonoOfTheStretch)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("speech.wav"));
    // Asks for 2.5 s starting 1 s into a 4 s clip with sound.
    AudioExtractor::extract(QStringLiteral("ffmpeg"), TestSupport::videoWithSound(4), 1.0, 2.5, output);
    WavReader reader;
    ASSERT_TRUE(reader.open(output)) << reader.error().toStdString();
    EXPECT_EQ(reader.sampleRate(), 16000);
    // Sample count divided by 16000 gives the written length, which must be within 0.05 s of the
    // asked 2.5 s.
    EXPECT_NEAR(reader.sampleCount() / 16000.0, 2.5, 0.05);
}

TEST(AudioExtractor, AClipWithoutSoundSaysSoInItsOwnWords)
{
    QTemporaryDir dir;
    try {
        AudioExtractor::extract(QStringLiteral("ffmpeg"), TestSupport::silentVideo(2), 0, 1,
                                dir.filePath(QStringLiteral("speech.wav")));
        // Reaching this line means extract returned normally, which counts as a failure.
        FAIL() << "extracted";
    } catch (const TranscriptionError& error) {
        EXPECT_EQ(error.kind(), TranscriptionError::Kind::noAudio);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("This clip has no sound to caption."));
    }
}

// ffmpeg fails for real: the user reads the cause, the debug log ffmpeg's words.
TEST(AudioExtractor, AFileThatCannotBeReadSaysWhyPlainly)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("clip.mp4"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that is not media.
    file.write(QByteArray(4096, 'x'));
    file.close();
    const struct {
        QString input;
        QString detail;
        QString logged;
    } cases[] = {
        {garbage, QStringLiteral("Its media file holds no sound that can be read."),
         QStringLiteral("Invalid data found when processing input")},
        {dir.filePath(QStringLiteral("gone.mp4")), QStringLiteral("Its media file is missing from the library."),
         dir.filePath(QStringLiteral("gone.mp4: No such file or directory"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        // The log size before the call marks where this case's log lines begin.
        const qint64 logStart = TestSupport::logSize();
        try {
            AudioExtractor::extract(QStringLiteral("ffmpeg"), c.input, 0, 1, dir.filePath(QStringLiteral("speech.wav")));
            FAIL() << "extracted";
        } catch (const TranscriptionError& error) {
            EXPECT_EQ(error.kind(), TranscriptionError::Kind::audioExtractionFailed);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Could not read the clip's sound. ") + c.detail);
        }
        // ffmpeg's own message is looked for in the debug log, not in the text the user sees.
        EXPECT_TRUE(TestSupport::logSince(logStart).contains(c.logged)) << TestSupport::logSince(logStart).toStdString();
    }
}

TEST(WavReader, RefusesWhatIsNotSixteenBitMono)
{
    QTemporaryDir dir;
    const QString stereo = TestSupport::makeMedia(
        QStringLiteral("stereo.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=duration=0.5"), QStringLiteral("-ac"), QStringLiteral("2"),
                                       QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    WavReader reader;
    EXPECT_FALSE(reader.open(stereo));
    EXPECT_FALSE(reader.open(dir.filePath(QStringLiteral("missing.wav"))));
    // The audio-only clip from TestSupport is refused as well.
    EXPECT_FALSE(reader.open(TestSupport::audioOnly(1)));
}

} // namespace
