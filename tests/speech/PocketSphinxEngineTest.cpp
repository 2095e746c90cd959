#include "speech/PocketSphinxEngine.h"

#include "captions/TranscriptionError.h"

#include "SpeechFixtures.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    const QString raw = SpeechFixtures::goForwardRecording();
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
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("the(2)")), QStringLiteral("the"));
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("read(12)")), QStringLiteral("read"));
    EXPECT_EQ(PocketSphinxEngine::shownWord(QStringLiteral("don't")), QStringLiteral("don't"));
    for (const char* filler : {"<s>", "</s>", "<sil>", "[NOISE]", "[SPEECH]", "++UH++", "+NSN+", ""})
        EXPECT_EQ(PocketSphinxEngine::shownWord(QString::fromLatin1(filler)), std::nullopt) << filler;
}

TEST(PocketSphinxEngine, ServesTheInstalledEnglishAndItsRelatives)
{
    const PocketSphinxEngine engine;
    ASSERT_TRUE(engine.isAvailable());
    EXPECT_EQ(engine.languages(), QStringList{QStringLiteral("en-US")});
    EXPECT_EQ(engine.engineName(), QStringLiteral("pocketsphinx"));
    for (const char* id : {"en-US", "en_us", "en", "en-GB"})
        EXPECT_EQ(engine.supportedLanguage(QString::fromLatin1(id)), QStringLiteral("en-US")) << id;
    for (const char* id : {"fr-FR", "de", "", "C"})
        EXPECT_EQ(engine.supportedLanguage(QString::fromLatin1(id)), std::nullopt) << id;
}

TEST(PocketSphinxEngine, AModelFolderWithoutAllItsFilesIsNoLanguage)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("en-us/en-us"));
    PocketSphinxEngine engine(dir.path());
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_TRUE(engine.languages().isEmpty());
    try {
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
    const QList<TranscriptWord> words = engine.words(
        twoSayings(), QStringLiteral("en-US"), 100, 13.6,
        [&](const QString& text, std::optional<double> fraction) {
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
            EXPECT_GE(word.start, starts[saying] + SpeechFixtures::goForwardSpeechStart - 0.2);
            EXPECT_LE(word.end, starts[saying] + SpeechFixtures::goForwardSpeechEnd + 0.2);
            EXPECT_LT(word.start, word.end);
            ASSERT_TRUE(word.confidence.has_value());
            EXPECT_GE(*word.confidence, 0.0);
            EXPECT_LE(*word.confidence, 1.0);
        }
    }
    for (qsizetype i = 1; i < words.size(); ++i)
        EXPECT_GE(words[i].start, words[i - 1].start);

    ASSERT_GE(fractions.size(), 3);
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
    int checks = 0;
    EXPECT_THROW(engine.words(twoSayings(), QStringLiteral("en-US"), 0, 13.6, [](auto, auto) {},
                              [&checks] { return ++checks > 5; }),
                 CancelledError);
    EXPECT_EQ(checks, 6);
}

} // namespace
