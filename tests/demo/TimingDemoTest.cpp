// The transcription-timing run of the real program on real speech: one JSON
// transcript per run, named apart, and a failed ending for a file that is not
// media.
#include "HeadlessDemo.h"
#include "SpeechFixtures.h"

#include "core/captions/TranscriptStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Copies the source file into the demo's folder at the given relative path, making its parent
// folders first, and returns the target path. It returns the path whether or not the copy worked,
// and QFile::copy does not overwrite a file already there.
QString placed(const HeadlessDemo& demo, const QString& source, const QString& relative)
{
    const QString target = demo.path(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(source, target);
    return target;
}

// Two files with the same name, in folders one and two, are each timed twice. Each run must get
// its own transcript: the second run of a file adds ".2", and the second file of the same name
// adds "-2".
TEST(TimingDemoTest, FilesOfOneNameInTwoFoldersKeepTheirOwnTranscripts)
{
    HeadlessDemo demo;
    const QString speech = SpeechFixtures::goForwardClip(1, 4);
    // An empty path means the speech fixture could not be made, and the test stops here.
    ASSERT_FALSE(speech.isEmpty());
    demo.set(QStringLiteral("TRIMORA_DEMO_ONLY"), QStringLiteral("timing"));
    demo.set(QStringLiteral("TRIMORA_EVAL_RUNS"), QStringLiteral("2"));
    // The files are passed as one value separated by ':'. They are timed in this order, which is
    // the order the expected run names follow.
    demo.set(QStringLiteral("TRIMORA_DEMO_FILES"), placed(demo, speech, QStringLiteral("one/talk.mp4")) + QLatin1Char(':')
                                                       + placed(demo, speech, QStringLiteral("two/talk.mp4")));
    // On failure, the script output is printed to show why the run did not finish.
    ASSERT_TRUE(demo.run(120)) << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.done(), QStringLiteral("ok")) << demo.log().toStdString();

    // Expected run names in log order: file one's two runs, then file two's two runs. Each name is
    // also the stem of that run's .json output.
    const QStringList runs = {QStringLiteral("talk"), QStringLiteral("talk.2"), QStringLiteral("talk-2"),
                              QStringLiteral("talk-2.2")};
    const QStringList lines = demo.logLines(QStringLiteral("[demo] timing: "));
    ASSERT_EQ(lines.size(), runs.size()) << demo.log().toStdString();
    // A log line has the form "[demo] timing: talk-2 7 words in 1.25 s": run name, word count, and
    // seconds with exactly two decimals.
    static const QRegularExpression shape(QStringLiteral("^\\[demo\\] timing: (\\S+) (\\d+) words in (\\d+\\.\\d\\d) s$"));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].toStdString());
        const QRegularExpressionMatch match = shape.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1), runs[i]);
        EXPECT_GT(match.captured(3).toDouble(), 0.0);

        QFile file(demo.output(runs[i] + QStringLiteral(".json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Transcript transcript = TranscriptStore::decode(file.readAll());
        // The word count in the log must equal the number of words decoded from that run's
        // transcript file.
        EXPECT_EQ(QString::number(transcript.words.size()), match.captured(2));
        QStringList words;
        for (const TranscriptWord& word : transcript.words)
            words.append(word.text.toLower());
        // Words are lowercased, so a transcript that capitalises "Forward" still passes.
        EXPECT_TRUE(words.contains(QStringLiteral("forward"))) << words.join(u' ').toStdString();
    }
    // Nothing but the transcripts, the log, the marker and the private library.
    QStringList left = QDir(demo.folder()).entryList(QDir::Files | QDir::Hidden);
    // Sorting makes the comparison independent of listing order. The copied clips are in
    // subfolders, so a files-only listing does not show them.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("demo.log"), QStringLiteral("done.txt"), QStringLiteral("talk-2.2.json"),
                                 QStringLiteral("talk-2.json"), QStringLiteral("talk.2.json"), QStringLiteral("talk.json")}));
}

// A broken file is listed before a good one. Its failure must be logged and must fail the
// scenario, yet the good file after it is still timed.
TEST(TimingDemoTest, AFileThatIsNotMediaIsAFailedRunAndFailsTheScenario)
{
    HeadlessDemo demo;
    const QString speech = SpeechFixtures::goForwardClip(1, 4);
    // The broken file is written straight into the demo folder, so its log name is just
    // "broken.mp4".
    const QString broken = demo.path(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    demo.set(QStringLiteral("TRIMORA_DEMO_ONLY"), QStringLiteral("timing"));
    demo.set(QStringLiteral("TRIMORA_DEMO_FILES"),
             broken + QLatin1Char(':') + placed(demo, speech, QStringLiteral("talk.mp4")));
    ASSERT_TRUE(demo.run(120)) << demo.scriptOutput().toStdString();
    EXPECT_NE(demo.exitCode(), 0);
    EXPECT_EQ(demo.done(), QStringLiteral("failed: could not transcribe broken.mp4"));
    const QStringList lines = demo.logLines(QStringLiteral("[demo] timing: "));
    // Exactly two timing lines: one FAILED line for the broken file and one result line for the
    // good file.
    ASSERT_EQ(lines.size(), 2) << demo.log().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[demo] timing: broken.mp4 FAILED “broken.mp4” cannot be read as media"));
    // The run after the failed one still ran.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[demo] timing: talk "))) << lines[1].toStdString();
    // A failed run leaves no transcript, while the good run still writes one.
    EXPECT_FALSE(QFile::exists(demo.output(QStringLiteral("broken.json"))));
    EXPECT_TRUE(QFile::exists(demo.output(QStringLiteral("talk.json"))));
}

} // namespace
