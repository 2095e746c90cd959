/*
 * Checks how language identifiers become readable names and how a list of languages is sorted,
 * then checks the message each transcription error builds. Both tests only call static functions
 * and compare the strings they return.
 */
#include "core/captions/CaptionLanguage.h"
#include "core/captions/TranscriptionError.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionLanguage, NamesAndOrder)
{
    EXPECT_EQ(CaptionLanguage::displayName(QStringLiteral("en-US")), QStringLiteral("English (United States)"));
    EXPECT_EQ(CaptionLanguage::displayName(QStringLiteral("fr")), QStringLiteral("French"));
    // An identifier with no known name comes back unchanged as its own display name.
    EXPECT_EQ(CaptionLanguage::displayName(QStringLiteral("xq-ZZ")), QStringLiteral("xq-ZZ"));
    // Two entries get their names directly; "english" and "English" tie, so x1 stays before x2,
    // and both sort ahead of the names built for fr-FR and de-DE.
    const QList<CaptionLanguage> sorted = CaptionLanguage::sortedByName(
        {CaptionLanguage::fromIdentifier(QStringLiteral("fr-FR")), {QStringLiteral("x1"), QStringLiteral("english")},
         CaptionLanguage::fromIdentifier(QStringLiteral("de-DE")), {QStringLiteral("x2"), QStringLiteral("English")}});
    QStringList ids;
    for (const CaptionLanguage& language : sorted)
        ids << language.id;
    // Case is ignored and equal names keep their order.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("fr-FR"),
                                QStringLiteral("de-DE")}));
}

TEST(TranscriptionError, Texts)
{
    EXPECT_EQ(TranscriptionError::languageUnsupported(QStringLiteral("xq-ZZ")).errorDescription(),
              QStringLiteral("Captions are not available in xq-ZZ on this computer. Choose another language."));
    // An empty detail still leaves the space after the fixed sentence, so the detail is always
    // appended after one space.
    EXPECT_EQ(TranscriptionError::audioExtractionFailed(QString()).errorDescription(),
              QStringLiteral("Could not read the clip's sound. "));
    EXPECT_EQ(TranscriptionError::audioExtractionFailed(QStringLiteral("bad input")).errorDescription(),
              QStringLiteral("Could not read the clip's sound. bad input"));
    EXPECT_EQ(TranscriptionError::noAudio().errorDescription(), QStringLiteral("This clip has no sound to caption."));
    EXPECT_EQ(TranscriptionError::unavailable().errorDescription(),
              QStringLiteral("Speech recognition is not available on this computer."));
}

} // namespace
