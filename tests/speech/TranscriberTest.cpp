/*
 * Tests Transcriber end to end. It runs ffmpeg into a scratch folder, hands the sound to a speech
 * engine and returns a QFuture of a Transcript in source seconds, reporting progress through a
 * callback. Listening starts transcriptions and gathers each one's reports, and its result or
 * exception, into an Outcome. The tests cover two listens at once, silence, stretches past the
 * end, bad input, missing ffmpeg or model, language choice, cancelling in each phase, urgent-work
 * marking, and sweeping the scratch folders of ended processes. Most tests also check that no
 * scratch folder is left afterwards.
 */
#include "speech/Transcriber.h"

#include "core/captions/TranscriptionError.h"
#include "core/common/ScratchFolders.h"
#include "core/downloads/DownloadError.h"
#include "speech/PocketSphinxEngine.h"
#include "kit/WorkPriority.h"

#include "SpeechFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QUuid>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using TestSupport::waitFor;

// One progress report: its text and, when given, its fraction.
struct Report {
    QString text;
    std::optional<double> fraction;
};

// A transcription's outcome with every progress report it made.
struct Outcome {
    std::optional<Transcript> transcript;
    std::exception_ptr error;
    QList<Report> reports;

    // Rethrows the stored exception to catch it as Error. Any other type adds a gtest failure and
    // then throws logic_error, so the caller never receives a value it did not ask for.
    template <typename Error> Error errorAs() const
    {
        try {
            std::rethrow_exception(error);
        } catch (const Error& e) {
            return e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another error: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "another error";
        }
        throw std::logic_error("no error of that type");
    }
};

QStringList scratchFolders()
{
    // Lists folders in the system temporary folder whose names start with the scratch prefix; an
    // empty list means every listen cleaned up after itself.
    return QDir::temp().entryList({Transcriber::scratchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QStringList texts(const Transcript& transcript)
{
    QStringList result;
    for (const TranscriptWord& word : transcript.words)
        result << word.text;
    return result;
}

class Listening {
public:
    explicit Listening(Transcriber& transcriber) : m_transcriber(transcriber) {}

    QFuture<Transcript> start(const QString& file, double from, double to, const QString& language = QStringLiteral("en-US"),
                              std::function<void(const Report&)> onReport = {})
    {
        // Each start gets its own shared Outcome, captured by the report callback, so reports land
        // there wherever the callback runs. Its index in m_outcomes is the start order, which
        // finish takes.
        auto reports = m_outcomes.emplace_back(std::make_shared<Outcome>());
        return m_transcriber.transcribe(file, from, to, language,
                                        [reports, onReport](const QString& text, std::optional<double> fraction) {
                                            // The report is stored first, then the optional hook
                                            // sees the stored copy.
                                            reports->reports.append({text, fraction});
                                            if (onReport)
                                                onReport(reports->reports.last());
                                        });
    }

    Outcome finish(const QFuture<Transcript>& future, std::size_t index)
    {
        // Waits at most 120000 ms for the transcription to end.
        EXPECT_TRUE(waitFor(future, 120000));
        // Reports queued before the end are delivered first.
        QCoreApplication::processEvents();
        // The copy is taken after processing events, so it holds every report delivered so far.
        Outcome outcome = *m_outcomes[index];
        try {
            // result() rethrows a failed transcription's exception, which is kept as an
            // exception_ptr.
            outcome.transcript = future.result();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }

    Outcome run(const QString& file, double from, double to, const QString& language = QStringLiteral("en-US"))
    {
        const QFuture<Transcript> future = start(file, from, to, language);
        // The future just started is the last outcome, hence size() - 1.
        return finish(future, m_outcomes.size() - 1);
    }

private:
    Transcriber& m_transcriber;
    std::vector<std::shared_ptr<Outcome>> m_outcomes;
};

// Checks a transcript of the go-forward clip; speechAt is the source second at which the saying
// begins.
void expectGoForward(const Outcome& outcome, double from, double to, double speechAt, const QString& language)
{
    ASSERT_TRUE(outcome.transcript.has_value());
    const Transcript& transcript = *outcome.transcript;
    EXPECT_EQ(texts(transcript).join(QLatin1Char(' ')), QStringLiteral("go forward ten meters"));
    EXPECT_EQ(transcript.language, language);
    EXPECT_EQ(transcript.engine, QStringLiteral("pocketsphinx"));
    // The covered stretch is exactly the asked range, and version and timing are fixed at 1 and 2.
    EXPECT_EQ(transcript.coveredStart, from);
    EXPECT_EQ(transcript.coveredEnd, to);
    EXPECT_EQ(transcript.version, 1);
    EXPECT_EQ(transcript.timing, 2);
    for (qsizetype i = 0; i < transcript.words.size(); ++i) {
        const TranscriptWord& word = transcript.words[i];
        SCOPED_TRACE(word.text.toStdString());
        // Source seconds: inside the spoken stretch wherever the listening began.
        EXPECT_GE(word.start, speechAt + SpeechFixtures::goForwardSpeechStart - 0.25);
        EXPECT_LE(word.end, speechAt + SpeechFixtures::goForwardSpeechEnd + 0.25);
        EXPECT_LE(word.start, word.end);
        if (i > 0) {
            EXPECT_GE(word.start, transcript.words[i - 1].start);
        }
        // The recogniser's confidence reaches the transcript (which words of
        // read speech it doubts is tested with the engine).
        ASSERT_TRUE(word.confidence.has_value());
        EXPECT_GE(*word.confidence, 0.0);
        EXPECT_LE(*word.confidence, 1.0);
    }

    // Expected order: "Reading the sound…" with no fraction, then "Listening…" at 0, then
    // "Listening…" fractions that never fall and never pass 1.
    ASSERT_GE(outcome.reports.size(), 2);
    EXPECT_EQ(outcome.reports[0].text, QStringLiteral("Reading the sound…"));
    EXPECT_EQ(outcome.reports[0].fraction, std::nullopt);
    EXPECT_EQ(outcome.reports[1].text, QStringLiteral("Listening…"));
    EXPECT_EQ(outcome.reports[1].fraction, 0.0);
    for (qsizetype i = 2; i < outcome.reports.size(); ++i) {
        EXPECT_EQ(outcome.reports[i].text, QStringLiteral("Listening…"));
        ASSERT_TRUE(outcome.reports[i].fraction.has_value());
        EXPECT_GE(*outcome.reports[i].fraction, *outcome.reports[i - 1].fraction);
        EXPECT_LE(*outcome.reports[i].fraction, 1.0);
    }
}

TEST(Transcriber, HearsGoForwardInSourceSecondsFromAnyStart)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    // The saying starts at 3 s of an 8 s clip, so both listens expect words near 3 s.
    const QString clip = SpeechFixtures::goForwardClip(3, 8);
    // Two at once, each in its own scratch folder; the second asks in plain "en".
    const QFuture<Transcript> fromZero = listening.start(clip, 0, 8);
    // Starting at 2.5 still gives source seconds, so speechAt stays 3; the requested "en" comes
    // back as the transcript's language.
    const QFuture<Transcript> fromTwo = listening.start(clip, 2.5, 7, QStringLiteral("en"));
    expectGoForward(listening.finish(fromZero, 0), 0, 8, 3, QStringLiteral("en-US"));
    expectGoForward(listening.finish(fromTwo, 1), 2.5, 7, 3, QStringLiteral("en"));
    // Both listens' scratch folders are gone once they finish.
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, ASilentClipGivesNoWordsButItsCoveredStretch)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    const Outcome outcome = listening.run(SpeechFixtures::silentSound(3), 0.5, 3);
    ASSERT_TRUE(outcome.transcript.has_value());
    EXPECT_TRUE(outcome.transcript->words.isEmpty());
    EXPECT_EQ(outcome.transcript->coveredStart, 0.5);
    EXPECT_EQ(outcome.transcript->coveredEnd, 3);
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, AStretchPastTheClipsEndHearsNothing)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    // Also an empty stretch: ffmpeg is still asked for a tenth of a second.
    for (const auto& [from, to] : {std::pair{20.0, 25.0}, std::pair{30.0, 30.0}}) {
        const Outcome outcome = listening.run(SpeechFixtures::goForwardClip(3, 8), from, to);
        // ffmpeg writes a sound file without samples, in which nothing is heard.
        ASSERT_TRUE(outcome.transcript.has_value());
        EXPECT_TRUE(outcome.transcript->words.isEmpty());
        EXPECT_EQ(outcome.transcript->coveredStart, from);
        EXPECT_EQ(outcome.transcript->coveredEnd, to);
    }
    EXPECT_TRUE(scratchFolders().isEmpty());
}

struct BadInput {
    const char* name;
    std::function<QString(const QTemporaryDir&)> file;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class UnreadableSound : public ::testing::TestWithParam<BadInput> {};

TEST_P(UnreadableSound, FailsWithTheExtractionText)
{
    QTemporaryDir dir;
    // The parameter makes its bad file inside this test's folder.
    const QString file = GetParam().file(dir);
    Transcriber transcriber;
    Listening listening(transcriber);
    const Outcome outcome = listening.run(file, 0, 2);
    ASSERT_TRUE(outcome.error);
    const TranscriptionError error = outcome.errorAs<TranscriptionError>();
    EXPECT_EQ(error.kind(), TranscriptionError::Kind::audioExtractionFailed);
    EXPECT_TRUE(error.errorDescription().startsWith(QStringLiteral("Could not read the clip's sound. ")));
    // The error carries a non-empty payload besides its description.
    EXPECT_FALSE(error.payload().isEmpty());
    // Only the first report arrives, because extraction fails before any listening.
    ASSERT_EQ(outcome.reports.size(), 1);
    EXPECT_EQ(outcome.reports[0].text, QStringLiteral("Reading the sound…"));
    EXPECT_TRUE(scratchFolders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, UnreadableSound,
    ::testing::Values(BadInput{"NotMedia",
                               [](const QTemporaryDir& dir) {
                                   const QString path = dir.filePath(QStringLiteral("clip.mp4"));
                                   QFile file(path);
                                   file.open(QIODevice::WriteOnly);
                                   // 8192 bytes of one repeated value, which is not media.
                                   file.write(QByteArray(8192, '\x17'));
                                   return path;
                               }},
                      BadInput{"MissingFile",
                               [](const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("gone.mp4")); }}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// A clip without sound is told so in the caption's own words, not ffmpeg's.
TEST(Transcriber, AClipWithoutSoundHasNoSoundToCaption)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    const Outcome outcome = listening.run(TestSupport::silentVideo(2), 0, 2);
    ASSERT_TRUE(outcome.error);
    const TranscriptionError error = outcome.errorAs<TranscriptionError>();
    EXPECT_EQ(error.kind(), TranscriptionError::Kind::noAudio);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("This clip has no sound to caption."));
    ASSERT_EQ(outcome.reports.size(), 1);
    EXPECT_EQ(outcome.reports[0].text, QStringLiteral("Reading the sound…"));
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, AScratchFolderThatCannotBeMadeFailsBeforeAnyReport)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString clip = SpeechFixtures::goForwardClip(3, 8);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // With TMPDIR pointing at a plain file, the scratch folder cannot be made under it. The old
    // value is restored right after the run.
    qputenv("TMPDIR", QFile::encodeName(blocker));
    Transcriber transcriber;
    Listening listening(transcriber);
    const Outcome outcome = listening.run(clip, 0, 8);
    qputenv("TMPDIR", savedTemp);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorAs<TranscriptionError>().kind(), TranscriptionError::Kind::scratchFolderFailed);
    // No report at all: the failure comes before "Reading the sound…".
    EXPECT_TRUE(outcome.reports.isEmpty());
}

TEST(Transcriber, WithoutFfmpegSaysSo)
{
    // The ffmpeg finder returns no path.
    Transcriber transcriber(Transcriber::Options{[] { return std::optional<QString>(); }, {}});
    Listening listening(transcriber);
    const Outcome outcome = listening.run(SpeechFixtures::goForwardClip(3, 8), 0, 8);
    ASSERT_TRUE(outcome.error);
    // A missing ffmpeg surfaces as a DownloadError, not a TranscriptionError.
    EXPECT_EQ(outcome.errorAs<DownloadError>().errorDescription(), QStringLiteral("ffmpeg not found"));
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, FfmpegThatLeavesNoFileFails)
{
    // A program that reports success without writing anything cannot be had
    // from the real ffmpeg; a script stands in for it.
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("ffmpeg"));
    // The script writes a padded line to stderr and exits with 0 without writing any file.
    ASSERT_TRUE(TestSupport::writeExecutable(fake, "#!/bin/sh\necho '  nothing written  ' >&2\nexit 0\n"));

    Transcriber transcriber(Transcriber::Options{[fake] { return std::optional<QString>(fake); }, {}});
    Listening listening(transcriber);
    const qint64 logStart = TestSupport::logSize();
    const Outcome outcome = listening.run(SpeechFixtures::goForwardClip(3, 8), 0, 8);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorAs<TranscriptionError>(),
              TranscriptionError::audioExtractionFailed(QStringLiteral("ffmpeg ended without writing the sound.")));
    // What it said goes to the debug log.
    EXPECT_TRUE(TestSupport::logSince(logStart).contains(QStringLiteral("nothing written")));
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, LanguagesWithoutAModel)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    const Outcome unsupported = listening.run(SpeechFixtures::goForwardClip(3, 8), 0, 8, QStringLiteral("fr-FR"));
    ASSERT_TRUE(unsupported.error);
    EXPECT_EQ(unsupported.errorAs<TranscriptionError>().errorDescription(),
              QStringLiteral("Captions are not available in French (France) on this computer. Choose another language."));

    QTemporaryDir empty;
    // A PocketSphinx engine pointed at an empty folder has no model, so even en-US is unavailable.
    Transcriber bare(Transcriber::Options{{}, {std::make_shared<PocketSphinxEngine>(empty.path())}});
    Listening bareListening(bare);
    const Outcome noModel = bareListening.run(SpeechFixtures::goForwardClip(3, 8), 0, 8);
    ASSERT_TRUE(noModel.error);
    EXPECT_EQ(noModel.errorAs<TranscriptionError>(), TranscriptionError::unavailable());
    // With no installed model, no language is offered.
    EXPECT_TRUE(bare.supportedLanguages().isEmpty());
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, LanguagesOnThisComputer)
{
    Transcriber transcriber;
    EXPECT_EQ(transcriber.supportedLanguages(),
              (QList<CaptionLanguage>{{QStringLiteral("en-US"), QStringLiteral("English (United States)")}}));
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {{"C", "en-US"}, {"en_US", "en-US"}, {"en_GB", "en-US"}, {"fr_FR", "fr-FR"}};
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(transcriber.defaultLanguage(), QString::fromLatin1(c.expected)) << c.locale;
    }
}

TEST(Transcriber, CancellingDuringTheExtractionWaitsForFfmpegThenStops)
{
    Transcriber transcriber;
    Listening listening(transcriber);
    const QFuture<Transcript> future = listening.start(SpeechFixtures::readSpeech(60), 0, 60);
    // The cancel comes right after start, while ffmpeg is still extracting 60 s.
    transcriber.cancel();
    const Outcome outcome = listening.finish(future, 0);
    ASSERT_TRUE(outcome.error);
    // Wrapping errorAs here makes a wrong error type a failure without stopping the rest of the
    // test.
    EXPECT_NO_FATAL_FAILURE(outcome.errorAs<CancelledError>());
    // No "Listening…" report means the engine never started.
    for (const Report& report : outcome.reports)
        EXPECT_NE(report.text, QStringLiteral("Listening…"));
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(Transcriber, CancellingWhileListeningStopsTheEngine)
{
    // One decoder with the wide search hears the minute for several seconds, so
    // the cancel sent from the first report always arrives while it listens;
    // the program's parallel decoders can finish before a loaded main thread
    // delivers that report.
    Transcriber::Options options;
    options.engines = {std::make_shared<PocketSphinxEngine>(
        PocketSphinxEngine::defaultModelRoot,
        PocketSphinxEngine::Tuning{.narrowSearch = false, .decoders = 1, .cutAtPauses = false})};
    Transcriber transcriber(options);
    Listening listening(transcriber);
    const QFuture<Transcript> future
        = listening.start(SpeechFixtures::readSpeech(60), 0, 60, QStringLiteral("en-US"), [&transcriber](const Report& report) {
              // The cancel is sent from the first "Listening…" report.
              if (report.text == QStringLiteral("Listening…"))
                  transcriber.cancel();
          });
    const Outcome outcome = listening.finish(future, 0);
    ASSERT_TRUE(outcome.error);
    EXPECT_NO_FATAL_FAILURE(outcome.errorAs<CancelledError>());
    EXPECT_TRUE(scratchFolders().isEmpty());
}

// An engine that notes whether urgent work was running while it listened,
// then hears one word or fails.
class NotingEngine : public SpeechEngine {
public:
    explicit NotingEngine(bool fails) : m_fails(fails) {}
    QString engineName() const override { return QStringLiteral("noting"); }
    bool isAvailable() const override { return true; }
    QStringList languages() const override { return {QStringLiteral("en-US")}; }
    std::optional<QString> supportedLanguage(const QString& requested) const override { return requested; }
    QList<TranscriptWord> words(const QString&, const QString&, double offset, double, const Report&,
                                const CancelCheck&) override
    {
        // Recorded inside words, so it shows whether the work counts as urgent during the listen
        // itself.
        urgentWhileListening = WorkPriority::urgentRunning();
        if (m_fails)
            throw TranscriptionError::unavailable();
        // One word at the given offset, 0.5 s long, with confidence 0.9.
        return {{QStringLiteral("hello"), offset, offset + 0.5, 0.9}};
    }
    // Atomic because words may run on another thread while the test reads this afterwards.
    std::atomic_bool urgentWhileListening = false;

private:
    bool m_fails;
};

// The user waits for a listen: side work yields from its start to its end,
// whether it hears words or fails.
TEST(Transcriber, AListenIsUrgentWorkUntilItEnds)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "hearing");
        auto engine = std::make_shared<NotingEngine>(fails);
        Transcriber transcriber(Transcriber::Options{{}, {engine}});
        Listening listening(transcriber);
        const Outcome outcome = listening.run(TestSupport::videoWithSound(2), 0, 2);
        EXPECT_TRUE(engine->urgentWhileListening);
        EXPECT_EQ(outcome.transcript.has_value(), !fails);
        // Once the listen has ended, urgent work is no longer marked as running, whether it heard
        // words or failed.
        EXPECT_FALSE(WorkPriority::urgentRunning());
    }
}

// An engine that sweeps the temporary folder as another instance starting
// meanwhile would, and notes what went and whether its own sound stayed.
class SweepingEngine : public SpeechEngine {
public:
    QString engineName() const override { return QStringLiteral("sweeping"); }
    bool isAvailable() const override { return true; }
    QStringList languages() const override { return {QStringLiteral("en-US")}; }
    std::optional<QString> supportedLanguage(const QString& requested) const override { return requested; }
    QList<TranscriptWord> words(const QString& sound, const QString&, double, double, const Report&,
                                const CancelCheck&) override
    {
        // Sweeps the whole temporary folder in the middle of a listen, as another instance
        // starting up would.
        removed = Transcriber::removeLeftovers(QDir::tempPath());
        // Records whether this listen's own sound survived the sweep.
        soundStayed = QFile::exists(sound);
        return {};
    }
    QStringList removed;
    bool soundStayed = false;
};

// A listen of an instance that was killed or crashed (its process gone
// without letting its folder go) leaves the sound behind: the next start
// removes it at once, while a listen still running keeps its own.
TEST(Transcriber, ListensOfEndedInstancesAreSweptAndRunningOnesKept)
{
    // A scratch folder name made of the prefix and a fresh UUID, so it clashes with no other
    // folder.
    const QString killed =
        QDir::temp().filePath(Transcriber::scratchPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The child makes the folder and holds its lock, writes a sound, then exits without unlocking,
    // so the lock is left by a process that no longer exists.
    const pid_t child = fork();
    if (child == 0) {
        const std::unique_ptr<QLockFile> lock = ScratchFolders::make(killed);
        QFile sound(QDir(killed).filePath(Transcriber::soundFileName));
        if (sound.open(QIODevice::WriteOnly))
            sound.write(QByteArray(4096, 0));
        sound.close();
        // The exit code is 0 only if the lock was made and held.
        _exit(lock && lock->isLocked() ? 0 : 1); // no unlock, as after kill -9
    }
    int status = 1;
    // A status of 0 means the child exited normally with code 0.
    waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFile::exists(QDir(killed).filePath(Transcriber::soundFileName)));
    // A folder with the prefix but no lock or sound is not a listen's, and the sweep must leave it
    // alone.
    const QString notOurs = QDir::temp().filePath(Transcriber::scratchPrefix + QStringLiteral("notes"));
    ASSERT_TRUE(QDir().mkpath(notOurs));

    auto engine = std::make_shared<SweepingEngine>();
    Transcriber transcriber(Transcriber::Options{{}, {engine}});
    Listening listening(transcriber);
    const Outcome outcome = listening.run(TestSupport::videoWithSound(2), 0, 2);
    ASSERT_TRUE(outcome.transcript);
    // Exactly the killed process's folder was removed.
    EXPECT_EQ(engine->removed, QStringList{killed});
    EXPECT_TRUE(engine->soundStayed);
    EXPECT_FALSE(QFileInfo::exists(killed));
    // Only the unrelated folder remains; the running listen's own folder was also removed when it
    // ended.
    EXPECT_EQ(scratchFolders(), QStringList{QFileInfo(notOurs).fileName()});
}

} // namespace
