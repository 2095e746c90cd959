// The censoring, responsiveness and word-fixing runs of the real program in
// demo mode, started the way CI starts them, and what they leave behind.
#include "ExportMeasure.h"
#include "SpokenClip.h"
#include "DemoProgram.h"
#include "TestSupport.h"

#include "core/captions/TranscriptStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DemoProgram::DemoOutcome;
using DemoProgram::readAll;

// scripts/demo.sh with one scenario and the files, in a folder of the run's own.
DemoOutcome runDemo(const QTemporaryDir& dir, const QString& scenario, const QStringList& files,
                    const QHash<QString, QString>& more = {})
{
    // Each scenario gets its own "demo <scenario>" folder inside the run's temporary directory,
    // and any extra environment values are passed through unchanged.
    return DemoProgram::runDemo(dir.filePath(QStringLiteral("demo ") + scenario), scenario, files, more, 150);
}

// The clip's transcript file in the run's library.
QString transcriptIn(const DemoOutcome& run)
{
    // Searches the library and its subfolders for a transcript.json and takes the first one found,
    // or returns an empty string when there is none.
    QDirIterator files(run.file(QStringLiteral("library")), {QStringLiteral("transcript.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// The shape of a movie as the probe reports it. Width and height stay 0, and hasSound stays false,
// when no matching stream is listed.
struct Probed {
    int width = 0;
    int height = 0;
    bool hasSound = false;
    double duration = 0;
};

// Walks the probe's "streams" array. A video stream sets the width and height (with several video
// streams, the last one wins), and any audio stream sets hasSound.
Probed probed(const QString& path)
{
    Probed result;
    const QJsonObject probe = TestSupport::probe(path);
    for (const QJsonValue& stream : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("video")) {
            result.width = object.value(QStringLiteral("width")).toInt();
            result.height = object.value(QStringLiteral("height")).toInt();
        } else if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio")) {
            result.hasSound = true;
        }
    }
    // The container's duration comes as a string under "format". A missing value reads as 0.
    result.duration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return result;
}

// With no files given, each of the three scenarios must end with a non-zero exit code, the same
// "failed:" done text and its own FAILED log line. It must also leave neither the censor picture
// nor the fix-words picture behind.
TEST(FocusedScenarioRunTest, AScenarioThatFailsEndsFailedAndNamesItselfInTheLog)
{
    // Without a file to study every one of them fails at its first step.
    for (const QString& scenario : {QStringLiteral("censor"), QStringLiteral("lag"), QStringLiteral("fixwords")}) {
        SCOPED_TRACE(scenario.toStdString());
        // A fresh directory for each scenario keeps one iteration's done file and pictures from
        // being seen by the next.
        QTemporaryDir dir;
        const DemoOutcome run = runDemo(dir, scenario, {});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.done, QStringLiteral("failed: Downloaded file not found"));
        EXPECT_TRUE(run.log.contains(QStringLiteral("[demo] ") + scenario + QStringLiteral(": FAILED Downloaded file not found")))
            << run.log.toStdString();
        EXPECT_FALSE(run.has(QStringLiteral("90-censor-off.png")));
        EXPECT_FALSE(run.has(QStringLiteral("80-fix-words.png")));
    }
}

TEST(FocusedScenarioRunTest, CensorSilencesTheSwearWordsInEveryMovieItSaves)
{
    // An empty path means the spoken clip could not be had, so the assertion stops the test before
    // running.
    const QString spoken = SpokenClip::heardSwearing();
    ASSERT_FALSE(spoken.isEmpty());
    QTemporaryDir dir;
    const DemoOutcome run = runDemo(dir, QStringLiteral("censor"), {spoken});
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.story();
    EXPECT_EQ(run.exitCode, 0);

    // The recogniser heard the swear words, and the player mutes them.
    const QStringList said = run.lines(QStringLiteral("[demo] censor: "));
    ASSERT_FALSE(said.isEmpty()) << run.log.toStdString();
    // The first censor line gives the count of words heard and the count silenced while censoring
    // was off. The clip must yield exactly 2 and 0.
    EXPECT_EQ(said.first(), QStringLiteral("2 swear words heard, silenced while off: 0"));
    EXPECT_TRUE(said.contains(QStringLiteral("player goes quiet over 1 sound track(s)"))) << run.log.toStdString();

    // Every "start-end" pair with two decimals on a "silenced " line is collected; "1.20-1.55",
    // for example, becomes (1.20, 1.55). globalMatch also catches several pairs on one line.
    QList<std::pair<double, double>> stretches;
    static const QRegularExpression stretch(QStringLiteral("(\\d+\\.\\d\\d)-(\\d+\\.\\d\\d)"));
    for (const QString& line : said)
        if (line.startsWith(QStringLiteral("silenced ")))
            for (QRegularExpressionMatchIterator it = stretch.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                stretches.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
            }
    // The clip must give exactly two words, the first ending before the middle and the last
    // starting after it. Later checks on the sequence rely on this split.
    ASSERT_EQ(stretches.size(), 2) << run.log.toStdString();
    const double half = SpokenClip::swearingSeconds / 2;
    ASSERT_LT(stretches.first().second, half);
    ASSERT_GT(stretches.last().first, half);

    // Where each word lies in each movie: the clip's own movies hold the
    // whole clip; the sequence holds its second half twice.
    struct Heard {
        QString movie;
        double start;
        double end;
    };
    QList<Heard> words;
    for (const auto& [start, end] : stretches) {
        // Each word is loud in the clip itself.
        ASSERT_GT(ExportMeasure::soundLevel(spoken, start + 0.03, end - 0.03), 0.01);
        words.append({QStringLiteral("censored-starred.mp4"), start, end});
        words.append({QStringLiteral("censored-removed.mp4"), start, end});
        // The sequence is the clip's second half played twice, so a word at time t beyond the
        // middle appears at t − half and again at t. For example, with half 2.5, a word at 3.1–3.4
        // is checked at 0.6–0.9 and at 3.1–3.4.
        if (start > half) {
            words.append({QStringLiteral("censored-sequence.mp4"), start - half, end - half});
            words.append({QStringLiteral("censored-sequence.mp4"), start, end});
        }
    }
    for (const Heard& word : words) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(word.movie).arg(word.start).toStdString());
        // Below 0.001 counts as silenced, against the 0.01 the word reached in the source.
        EXPECT_LT(ExportMeasure::soundLevel(run.file(word.movie), word.start + 0.03, word.end - 0.03), 0.001);
    }
    // Between the words the sound is left alone.
    EXPECT_GT(ExportMeasure::soundLevel(run.file(QStringLiteral("censored-starred.mp4")), stretches.first().second + 0.3,
                                        half - 0.2),
              0.01);

    // Every saved movie must be vertical 1080×1920, keep a sound track and last the clip's length
    // within 0.3 s. For the sequence, this means its two halves add back up to the clip.
    for (const QString& movie : {QStringLiteral("censored-starred.mp4"), QStringLiteral("censored-removed.mp4"),
                                 QStringLiteral("censored-sequence.mp4")}) {
        SCOPED_TRACE(movie.toStdString());
        const Probed shape = probed(run.file(movie));
        EXPECT_EQ(shape.width, 1080);
        EXPECT_EQ(shape.height, 1920);
        EXPECT_TRUE(shape.hasSound);
        EXPECT_NEAR(shape.duration, SpokenClip::swearingSeconds, 0.3);
    }
    EXPECT_TRUE(said.contains(QStringLiteral("saved censored-sequence.mp4, each half 2.50 s long")));
    // Each export's work folder, captions script and all, went with its landing.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("tmp")))
                  .entryList({QStringLiteral("Trimora-export-*")}, QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList());

    // These pictures prove that the censor scenario reached each of its steps.
    for (const QString& picture : {QStringLiteral("90-censor-off.png"), QStringLiteral("91-censor-on.png"),
                                   QStringLiteral("92-censor-quick-cut.png"), QStringLiteral("93-settings.png")})
        EXPECT_TRUE(run.has(picture)) << picture.toStdString();
}

// Every figure of a measure line: finite numbers only.
void expectFiniteFigures(const QString& line)
{
    // NaN and infinity are checked as text first because the number pattern below cannot match
    // them. The check ignores case, so "NaN" and "Inf" are caught too.
    EXPECT_FALSE(line.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << line.toStdString();
    // Every signed decimal on the line is parsed, and each must be finite.
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (QRegularExpressionMatchIterator it = number.globalMatch(line); it.hasNext();)
        EXPECT_TRUE(std::isfinite(it.next().captured().toDouble())) << line.toStdString();
}

TEST(FocusedScenarioRunTest, LagMeasuresThePreviewAndPrintsFiniteFigures)
{
    QTemporaryDir dir;
    // A 12-second, 640×360 video with sound gives the preview something to play.
    const DemoOutcome run = runDemo(dir, QStringLiteral("lag"), {TestSupport::videoWithSound(12, 640, 360)});
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.story();
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines(QStringLiteral("[demo] lag: "));

    // The measurements are compared for exact equality, so a missing, extra or reordered
    // measurement fails the test.
    const QStringList watches{QStringLiteral("first play"),
                              QStringLiteral("after pause 1"),
                              QStringLiteral("after pause 2"),
                              QStringLiteral("after pause 3"),
                              QStringLiteral("after moving the playhead"),
                              QStringLiteral("dragging the face box while playing"),
                              QStringLiteral("dragging the face box while paused")};
    // Captures, in order: 1 name, 2 seconds watched, 3 player movement, 4 result-pane movement, 5
    // average gap, 6 worst gap, 7 resyncs, 8 seen, 9 longest stall, 10 processor percent.
    const QRegularExpression watchLine(QStringLiteral(
        "^(.+): in (\\S+) s the player moved (\\S+) s, the result pane (\\S+) s; apart (\\S+) s on average, (\\S+) s "
        "at worst; pulled back into step (\\d+) times \\((\\d+) seen\\); longest stall (\\S+) s; processor (\\d+)% of "
        "one core$"));
    QStringList watched;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = watchLine.match(line);
        // Other lag lines do not match the pattern and are skipped.
        if (!match.hasMatch())
            continue;
        watched.append(match.captured(1));
        expectFiniteFigures(line);
        // Every watch must last more than a second; only "first play" also requires both the
        // player and the pane to have moved.
        EXPECT_GT(match.captured(2).toDouble(), 1.0) << line.toStdString();
        if (match.captured(1) == QLatin1String("first play")) {
            // Playing moves the player, and the pane follows it.
            EXPECT_GT(match.captured(3).toDouble(), 1.0) << line.toStdString();
            EXPECT_GT(match.captured(4).toDouble(), 1.0) << line.toStdString();
        }
    }
    EXPECT_EQ(watched, watches) << run.log.toStdString();

    // Step lines must come in exactly the order listed below, each with its typical time no
    // greater than its worst.
    const QRegularExpression stepLine(
        QStringLiteral("^one step of (.+): (\\d+\\.\\d\\d) ms typically, (\\d+\\.\\d\\d) ms at worst$"));
    QStringList stepped;
    for (const QString& line : lines)
        if (const QRegularExpressionMatch match = stepLine.match(line); match.hasMatch()) {
            stepped.append(match.captured(1));
            EXPECT_LE(match.captured(2).toDouble(), match.captured(3).toDouble()) << line.toStdString();
        }
    EXPECT_EQ(stepped, QStringList({QStringLiteral("moving the face box"),
                                    QStringLiteral("moving the face box, with preferences written"),
                                    QStringLiteral("moving the game box"),
                                    QStringLiteral("moving the playhead (for comparison)")}));

    // The real drags move the boxes with the pointer: 16 figures, ending
    // near the 80 points the pointer travelled.
    for (const QString& box : {QStringLiteral("face"), QStringLiteral("game")}) {
        SCOPED_TRACE(box.toStdString());
        // The last line starting with this prefix wins. What follows the prefix is split on spaces
        // into one box position per pointer step.
        const QString prefix = QStringLiteral("real drag of the %1 box, pointer moved 80 points in 16 steps of 5; box "
                                              "after each step: ")
                                   .arg(box);
        QStringList figures;
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                figures = line.mid(prefix.size()).split(QLatin1Char(' '));
        // 16 positions, one per 5-point step. The last must be within 8 points of the 80 the
        // pointer travelled.
        ASSERT_EQ(figures.size(), 16) << run.log.toStdString();
        EXPECT_NEAR(figures.last().toDouble(), 80, 8);
    }

    // Capture 3 counts steps not drawn within half a second and must be "0". Capture 4, the frames
    // drawn, must be at least 40, matching the 40 drag steps.
    const QRegularExpression summary(QStringLiteral(
        "^paused drag, 40 steps: picture caught up in (\\S+) ms typically, (\\S+) ms at worst; (\\d+) steps not "
        "drawn within half a second; (-?\\d+) frames drawn$"));
    QRegularExpressionMatch summed;
    // If several lines match, the last one is kept.
    for (const QString& line : lines)
        if (const QRegularExpressionMatch match = summary.match(line); match.hasMatch())
            summed = match;
    ASSERT_TRUE(summed.hasMatch()) << run.log.toStdString();
    // Capture 0 is the whole matched line.
    expectFiniteFigures(summed.captured(0));
    EXPECT_EQ(summed.captured(3), QStringLiteral("0"));
    EXPECT_GE(summed.captured(4).toInt(), 40);

    const QString catchUp = QStringLiteral("playhead moved while playing: result pane back in step after ");
    // filter() matches on a substring, so exactly one line may report the catch-up, whatever time
    // follows it.
    EXPECT_EQ(lines.filter(catchUp).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("preview ready true, captions 0 words"))) << run.log.toStdString();
    // The preference suite is gone after the run.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/.config/snapkeel.lagtest.conf")));
}

TEST(FocusedScenarioRunTest, FixwordsConfirmsOneDoubtfulLineCorrectsTheNextAndKeepsBoth)
{
    // The recogniser doubts words of two lines of this clip.
    const QString spoken = SpokenClip::path();
    ASSERT_FALSE(spoken.isEmpty());
    QTemporaryDir dir;
    const DemoOutcome run = runDemo(dir, QStringLiteral("fixwords"), {spoken});
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.story();
    const QStringList lines = run.lines(QStringLiteral("[demo] fixwords: "));
    // fixwords prints exactly two lines: first the doubtful lines joined by " | ", then the count
    // of words still to check.
    ASSERT_EQ(lines.size(), 2) << run.log.toStdString();
    EXPECT_TRUE(run.has(QStringLiteral("80-fix-words.png")));

    // An empty first line must give no entries; split() on an empty string would give one empty
    // entry.
    const QStringList doubtful =
        lines.first().isEmpty() ? QStringList() : lines.first().split(QStringLiteral(" | "));
    // The confirm picture exists only when there was at least one doubtful line, and the correct
    // picture only when there were at least two.
    EXPECT_EQ(run.has(QStringLiteral("81-fix-words-one-confirmed.png")), doubtful.size() >= 1);
    EXPECT_EQ(run.has(QStringLiteral("82-fix-words-one-corrected.png")), doubtful.size() >= 2);

    // The edits are in the clip's transcript file, for every later window.
    const std::optional<Transcript> stored = TranscriptStore().load(QFileInfo(transcriptIn(run)).absolutePath());
    ASSERT_TRUE(stored);
    QStringList words;
    for (const TranscriptWord& word : stored->words)
        words.append(word.text);
    // "(edited)" appears among the stored words exactly when a second doubtful line existed to be
    // corrected.
    EXPECT_EQ(words.join(QLatin1Char(' ')).contains(QStringLiteral("(edited)")), doubtful.size() >= 2);
    // Each doubtful word is listed in its line's check list; what is left to
    // check excludes the two lines dealt with.
    int left = 0;
    // Lines from index 2 on were not dealt with. Each doubtful word in them is quoted, so the
    // number of quote marks halved is the word count; `"fo" and "tin"`, for example, holds 4
    // quotes and so 2 words.
    for (qsizetype i = 2; i < doubtful.size(); ++i)
        left += int(doubtful.at(i).count(QLatin1Char('"')) / 2);
    EXPECT_EQ(lines.last(), QStringLiteral("%1 words still to check").arg(left));
}

} // namespace
