/*
 * Tests the PocketSphinx engine and the SpeechPieces cutting rule it uses. Covered are cleaning up
 * recognised tokens, matching languages, failing without a complete model, word times shifted by
 * the caller's offset with non-decreasing progress fractions, and prompt cancellation. The
 * SpeechPieces tests show long sound split at the middles of pauses. The last test checks that
 * three decoders working over the planned pieces hear the same words at the same times as one
 * decoder does. Sound fixtures are built with ffmpeg through TestSupport::makeMedia.
 */
#include "speech/PocketSphinxEngine.h"

#include "core/captions/TranscriptionError.h"
#include "speech/SpeechPieces.h"
#include "speech/WavReader.h"

#include "CancelTiming.h"
#include "SpeechFixtures.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Collects the word texts in order so that a whole result compares as one joined string.
QStringList texts(const QList<TranscriptWord>& words)
{
    QStringList result;
    for (const TranscriptWord& word : words)
        result << word.text;
    return result;
}

// Two sayings of "go forward ten meters": after 3 s of silence, and again after 5 s more.
QString twoSayings()
{
    // The raw recording has no header, so each -i is preceded by its format, rate and channel
    // count: 16-bit, 16 kHz, mono.
    const QString raw = SpeechFixtures::goForwardRecording();
    // The filter delays the first copy by 3000 ms and the second by 5000 ms, then joins them,
    // giving the layout described above.
    return TestSupport::makeMedia(
        QStringLiteral("goforward-twice.wav"),
        {QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), raw, QStringLiteral("-f"),
         QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"),
         QStringLiteral("1"), QStringLiteral("-i"), raw, QStringLiteral("-filter_complex"),
         QStringLiteral("[0:a]adelay=3000[a];[1:a]adelay=5000[b];[a][b]concat=n=2:v=0:a=1[out]"),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

TEST(PocketSphinxEngine, ShownWords)
{
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("forward")), QStringLiteral("forward"));
    // A numbered alternate-pronunciation suffix in parentheses is stripped, whatever the number.
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("the(2)")), QStringLiteral("the"));
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("read(12)")), QStringLiteral("read"));
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("don't")), QStringLiteral("don't"));
    // Sentence marks, silence, noise and filler tokens, and the empty string, all give no shown
    // word.
    for (const char* filler : {"<s>", "</s>", "<sil>", "[NOISE]", "[SPEECH]", "++UH++", "+NSN+", ""})
        EXPECT_EQ(PocketSphinxEngine::shownWord(QString::fromLatin1(filler)), std::nullopt) << filler;
}

TEST(PocketSphinxEngine, ServesTheInstalledEnglishAndItsRelatives)
{
    const PocketSphinxEngine engine;
    ASSERT_TRUE(engine.isAvailable());
    EXPECT_EQ(engine.languages(), QStringList{QStringLiteral("en-US")});
    EXPECT_EQ(engine.engineName(), QStringLiteral("pocketsphinx"));
    // Any English tag, in dash or underscore form or with another region, maps to the single
    // installed en-US.
    for (const char* id : {"en-US", "en_us", "en", "en-GB"})
        EXPECT_EQ(engine.supportedLanguage(QString::fromLatin1(id)), QStringLiteral("en-US")) << id;
    for (const char* id : {"fr-FR", "de", "", "C"})
        EXPECT_EQ(engine.supportedLanguage(QString::fromLatin1(id)), std::nullopt) << id;
}

TEST(PocketSphinxEngine, AModelFolderWithoutAllItsFilesIsNoLanguage)
{
    QTemporaryDir dir;
    // The folder layout exists but holds no model files, so no language counts as installed.
    QDir(dir.path()).mkpath(QStringLiteral("en-us/en-us"));
    PocketSphinxEngine engine(dir.path());
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_TRUE(engine.languages().isEmpty());
    try {
        // The callbacks report nothing and never cancel, so only the missing model can make this
        // call throw.
        engine.words(twoSayings(), QStringLiteral("en-US"), 0, 1, [](auto, auto) {}, [] { return false; });
        FAIL() << "recognised without a model";
    } catch (const TranscriptionError& error) {
        EXPECT_EQ(error, TranscriptionError::unavailable());
    }
}

TEST(PocketSphinxEngine, EveryStretchOfSpeechKeepsItsPlaceInTime)
{
    PocketSphinxEngine engine;
    QList<std::optional<double>> fractions;
    // Offset 100 and duration 13.6: every word time comes back shifted by 100.
    const QList<TranscriptWord> words = engine.words(
        twoSayings(), QStringLiteral("en-US"), 100, 13.6,
        [&](const QString& text, std::optional<double> fraction) {
            // Every progress report carries the same text; only the fraction changes.
            EXPECT_EQ(text, QStringLiteral("Listening…"));
            fractions << fraction;
        },
        [] { return false; });
    const QString saying = QStringLiteral("go forward ten meters");
    ASSERT_EQ(texts(words).join(QLatin1Char(' ')), saying + QLatin1Char(' ') + saying);

    // The recording's speech after 3 s, and after 3 + its length + 5 s; the offset added.
    const double length = 89160 / 2 / 16000.0;
    const double starts[] = {100 + 3, 100 + 3 + length + 5};
    for (int saying = 0; saying < 2; ++saying) {
        for (int k = 0; k < 4; ++k) {
            const TranscriptWord& word = words[saying * 4 + k];
            SCOPED_TRACE(word.text.toStdString());
            // Each word must lie within the fixture's known speech span, shifted to its saying's
            // start, with 0.2 s of slack.
            EXPECT_GE(word.start, starts[saying] + SpeechFixtures::goForwardSpeechStart - 0.2);
            EXPECT_LE(word.end, starts[saying] + SpeechFixtures::goForwardSpeechEnd + 0.2);
            EXPECT_LT(word.start, word.end);
            ASSERT_TRUE(word.confidence.has_value());
            EXPECT_GE(*word.confidence, 0.0);
            EXPECT_LE(*word.confidence, 1.0);
        }
    }
    // Words come out in time order across both sayings.
    for (qsizetype i = 1; i < words.size(); ++i)
        EXPECT_GE(words[i].start, words[i - 1].start);

    ASSERT_GE(fractions.size(), 3);
    // The first report is exactly 0.0; every later one must have a fraction that never falls and
    // never passes 1.
    EXPECT_EQ(fractions.first(), 0.0);
    for (qsizetype i = 1; i < fractions.size(); ++i) {
        ASSERT_TRUE(fractions[i].has_value());
        EXPECT_GE(*fractions[i], *fractions[i - 1]);
        EXPECT_LE(*fractions[i], 1.0);
    }
}

TEST(PocketSphinxEngine, StopsBetweenChunksWhenCancelled)
{
    PocketSphinxEngine engine;
    // The cancel check answers true on its sixth call. Expecting exactly six checks shows the
    // engine stops at the first true and asks no more.
    int checks = 0;
    EXPECT_THROW(engine.words(twoSayings(), QStringLiteral("en-US"), 0, 13.6, [](auto, auto) {},
                              [&checks] { return ++checks > 5; }),
                 CancelledError);
    EXPECT_EQ(checks, 6);
}

// Closing a window during a listen waits for the recognition to stop, so it
// stops at once whatever it is doing: making its decoders (which cannot be
// called off midway), or hearing pieces with them.
TEST(PocketSphinxEngine, ACancelEndsTheRecognitionAtOnceWhateverItIsDoing)
{
    // 600 s of read speech keeps the recognition running long enough for each cancel delay to fall
    // inside it.
    const QString sound = SpeechFixtures::readSpeech(600);
    PocketSphinxEngine engine;
    // Several delays, so that some cancels land while decoders are being made and some while
    // pieces are being heard.
    for (const int after : {0, 100, 400, 2000}) {
        SCOPED_TRACE(after);
        const qint64 stopMs = msFromCancelToEnd(after, [&](const std::function<bool()>& cancelled) {
            EXPECT_THROW(engine.words(sound, QStringLiteral("en-US"), 0, 600, [](auto, auto) {}, cancelled),
                         CancelledError);
        });
        // The time from cancel to the end of the call must stay under 250.
        EXPECT_LT(stopMs, 250) << "the recognition went on after its cancel";
    }
}

} // namespace

namespace SpeechPieces {
// Prints a piece as a half-open sample range so that failed list comparisons are readable.
void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << "[" << piece.start << ", " << piece.end << ")";
}
} // namespace SpeechPieces

namespace {

// Quiet and loud runs of frames, as the cutting rule sees a sound.
std::vector<bool> runs(std::initializer_list<std::pair<bool, int>> parts)
{
    // true marks a quiet frame; each pair appends that many frames of one kind.
    std::vector<bool> quiet;
    for (const auto& [isQuiet, frames] : parts)
        quiet.insert(quiet.end(), static_cast<size_t>(frames), isQuiet);
    return quiet;
}

TEST(SpeechPieces, CutsOnlyInTheMiddlesOfLongPauses)
{
    using SpeechPieces::Piece;
    // frameSamples turns frame counts into sample positions.
    constexpr qint64 f = SpeechPieces::frameSamples;
    constexpr bool q = true;
    constexpr bool loud = false;
    struct Case {
        const char* name;
        std::vector<bool> quiet;
        int pieceFrames;
        QList<Piece> expected;
    };
    // Worked cuts, in frames. 400 loud, 40 quiet, 400 loud cuts at 400 + 20 = 420. Pauses of 29
    // frames are never cut. Leading and trailing silence is never cut. With pauses centred at 115
    // and 295 and a wanted 300, the cut goes at 295. With pauses centred at 70 and 610 in 680
    // frames, either cut would leave a 70-frame piece, below half of 400, so none is made.
    const Case cases[] = {
        {"no pause at all", runs({{loud, 1000}}), 200, {{0, 1000 * f}}},
        {"a pause in the middle, cut at its middle", runs({{loud, 400}, {q, 40}, {loud, 400}}), 400,
         {{0, 420 * f}, {420 * f, 840 * f}}},
        {"pauses too short to be between phrases", runs({{loud, 300}, {q, 29}, {loud, 300}, {q, 29}, {loud, 300}}),
         300, {{0, 958 * f}}},
        {"silence before and after the speech separates nothing", runs({{q, 300}, {loud, 600}, {q, 300}}), 200,
         {{0, 1200 * f}}},
        {"the pause nearest the wanted length", runs({{loud, 100}, {q, 30}, {loud, 150}, {q, 30}, {loud, 300}}), 300,
         {{0, 295 * f}, {295 * f, 610 * f}}},
        {"no piece shorter than half the wanted length",
         runs({{loud, 50}, {q, 40}, {loud, 500}, {q, 40}, {loud, 50}}), 400, {{0, 680 * f}}},
    };
    for (const Case& c : cases) {
        // Whole frames only here; the many-pause case below adds 77 loose samples to show the last
        // piece ends at the true total.
        const qint64 samples = static_cast<qint64>(c.quiet.size()) * f;
        EXPECT_EQ(SpeechPieces::pieces(c.quiet, samples, c.pieceFrames), c.expected) << c.name;
    }

    // Many pauses: pieces of about the wanted length, one after another without a gap.
    std::vector<bool> quiet;
    // Forty phrases of 170 loud and 30 quiet frames, so a pause comes every 200 frames.
    for (int phrase = 0; phrase < 40; ++phrase) {
        quiet.insert(quiet.end(), 170, false);
        quiet.insert(quiet.end(), 30, true);
    }
    const qint64 total = static_cast<qint64>(quiet.size()) * f + 77;
    const QList<Piece> pieces = SpeechPieces::pieces(quiet, total, 1000);
    ASSERT_GE(pieces.size(), 7);
    EXPECT_EQ(pieces.first().start, 0);
    EXPECT_EQ(pieces.last().end, total);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(pieces[i].start, pieces[i - 1].end);
        }
        // With a wanted length of 1000 frames, every piece stays between 500 and 1200 frames.
        EXPECT_GE(pieces[i].end - pieces[i].start, 500 * f);
        EXPECT_LE(pieces[i].end - pieces[i].start, 1200 * f);
    }
}

TEST(SpeechPieces, QuietMeansWellBelowTheSpeechOfTheRecording)
{
    // Speech at about 70 dB with a breath at 45 and room noise at 30.
    std::vector<float> loudness(600, 70.0f);
    std::fill(loudness.begin() + 100, loudness.begin() + 150, 30.0f);
    std::fill(loudness.begin() + 300, loudness.begin() + 310, 45.0f);
    const std::vector<bool> quiet = SpeechPieces::quietFrames(loudness);
    // The 30 dB stretch, 40 below speech, is quiet. The 45 dB breath, only 25 below, is not. A
    // total of exactly 50 quiet frames shows that no 70 dB frame counts as quiet.
    EXPECT_TRUE(std::all_of(quiet.begin() + 100, quiet.begin() + 150, [](bool b) { return b; }));
    EXPECT_TRUE(std::none_of(quiet.begin() + 300, quiet.begin() + 310, [](bool b) { return b; }))
        << "a sound halfway to speech is not a pause";
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), true), 50);
}

TEST(PocketSphinxEngine, SeveralDecodersHearTheSameWordsAsOne)
{
    // "go forward ten meters" between two LibriVox readings, a second apart.
    const QList<SpeechFixtures::Recording> all = SpeechFixtures::packageRecordings();
    const QList<SpeechFixtures::Recording> around{all[1], all[2], all[3]};
    const QString sound = SpeechFixtures::recordingsInARow(around, 1.0);
    ASSERT_FALSE(sound.isEmpty());

    // The cuts lie in silence, never inside a word.
    WavReader reader;
    ASSERT_TRUE(reader.open(sound));
    // plannedPieces gives the cuts from the reader without any recognition.
    const QList<SpeechPieces::Piece> pieces = PocketSphinxEngine::plannedPieces(reader);
    ASSERT_GE(pieces.size(), 3) << "the row is cut at least around the middle recording";
    // Seeks back to the first sample before reading the whole sound.
    ASSERT_TRUE(reader.seek(0));
    const std::vector<int16_t> samples = reader.read(reader.sampleCount());
    // The loudest absolute sample sets the silence threshold used below: one tenth of it.
    const int loudest = std::abs(*std::max_element(samples.begin(), samples.end(),
                                                   [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qint64 cut = pieces[i].start;
        EXPECT_EQ(cut, pieces[i - 1].end);
        // A tenth of a second either side of the cut is near silence.
        for (qint64 k = std::max<qint64>(0, cut - 1600); k < std::min<qint64>(qint64(samples.size()), cut + 1600); ++k)
            ASSERT_LT(std::abs(samples[size_t(k)]), loudest / 10) << "cut at sample " << cut;
    }

    const auto listen = [&sound](int decoders) {
        // Only the decoder count differs between the two listens; the other Tuning field is the
        // same.
        PocketSphinxEngine engine(PocketSphinxEngine::defaultModelRoot, PocketSphinxEngine::Tuning{true, decoders});
        // Offset 10 and duration 12; nothing is reported and nothing is cancelled.
        return engine.words(sound, QStringLiteral("en-US"), 10, 12, [](auto, auto) {}, [] { return false; });
    };
    const QList<TranscriptWord> one = listen(1);
    const QList<TranscriptWord> several = listen(3);
    const QString heard = texts(one).join(QLatin1Char(' '));
    ASSERT_EQ(texts(several).join(QLatin1Char(' ')).toStdString(), heard.toStdString());

    // Where each recording lies in the row (offset 10 added).
    struct Span {
        double start;
        double end;
    };
    QList<Span> spans;
    double at = 10;
    for (const SpeechFixtures::Recording& recording : around) {
        WavReader own;
        // A raw recording's length is its byte size / 2 / 16000; a WAV's is its sample count /
        // 16000, or 0 if it cannot be opened.
        const double seconds = recording.raw ? QFileInfo(recording.path).size() / 2 / 16000.0
                                             : (own.open(recording.path) ? own.sampleCount() / 16000.0 : 0);
        spans.append({at, at + seconds});
        // The next recording starts 1 s after this one ends, matching the gap passed to
        // recordingsInARow.
        at += seconds + 1.0;
    }
    // Every word inside a recording, none in a pause, and the middle recording
    // heard whole and once, its neighbours' words on either side.
    QList<QStringList> perRecording(spans.size());
    bool anyDoubtful = false;
    for (qsizetype i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(one[i].text.toStdString());
        // Times must match exactly, not just roughly, whatever the number of decoders.
        EXPECT_EQ(several[i].start, one[i].start);
        EXPECT_EQ(several[i].end, one[i].end);
        if (i > 0) {
            EXPECT_GE(one[i].start, one[i - 1].start);
        }
        const auto span = std::find_if(spans.cbegin(), spans.cend(), [&](const Span& s) {
            // A word belongs to the first recording it fits within, with 0.1 s of slack at each
            // end.
            return one[i].start >= s.start - 0.1 && one[i].end <= s.end + 0.1;
        });
        ASSERT_NE(span, spans.cend()) << "a word in a pause, at " << one[i].start << "…" << one[i].end << " in " << heard.toStdString();
        perRecording[span - spans.cbegin()].append(one[i].text);
        anyDoubtful = anyDoubtful || one[i].isDoubtful();
    }
    EXPECT_EQ(perRecording[1].join(QLatin1Char(' ')), QStringLiteral("go forward ten meters")) << heard.toStdString();
    // The neighbouring readings must give at least 6 and 10 words, so the pieces around the middle
    // recording were heard too.
    EXPECT_GE(perRecording[0].size(), 6) << heard.toStdString();
    EXPECT_GE(perRecording[2].size(), 10) << heard.toStdString();
    EXPECT_TRUE(anyDoubtful) << "no word of the readings was marked doubtful";
}

} // namespace
