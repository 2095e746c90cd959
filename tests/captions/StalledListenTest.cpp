// Closing while a listen reads a file that never delivers (a stalled network
// mount, say): the captions go at once, and their ffmpeg with them.
#include "captions/CaptionController.h"
#include "captions/SequenceCaptions.h"
#include "library/ClipLibrary.h"
#include "kit/Preferences.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestSupport::processTableContains;
using TestSupport::waitUntil;

TEST(StalledListen, ClosingTheCaptionsNeverWaitsForFfmpeg)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    ClipLibrary library(folder.filePath(QStringLiteral("Library")));
    QFuture<MediaClip> adopted = library.adopt(TestSupport::videoWithSound(4), QStringLiteral("Stalled"));
    ASSERT_TRUE(TestSupport::waitFor(adopted, 60000));
    const MediaClip clip = adopted.result();
    ASSERT_TRUE(waitUntil([&library] { return library.pendingEnrichments() == 0; }, 60000));
    // The clip's file becomes a named pipe nobody writes: reading it stalls.
    const QString stalled = clip.filePath();
    ASSERT_TRUE(QFile::remove(stalled));
    ASSERT_EQ(mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);
    const QString media = library.store().mediaDirectory(clip.id);

    const struct {
        const char* name;
        std::function<QObject*()> listen;
    } cases[] = {
        {"a clip's captions",
         [&]() -> QObject* {
             auto* captions = new CaptionController(&preferences);
             captions->load(clip, media);
             captions->listenNow(0, clip.duration);
             return captions;
         }},
        {"a sequence's captions",
         [&]() -> QObject* {
             auto* captions = new SequenceCaptions(&library, &preferences);
             captions->listenNow({TimelineClip{QUuid::createUuid(), clip.id, 0, clip.duration, std::nullopt}});
             return captions;
         }},
    };
    for (const auto& c : cases) {
        QObject* captions = c.listen();
        ASSERT_TRUE(waitUntil([&] { return processTableContains(stalled); }, 20000)) << c.name;
        QElapsedTimer closing;
        closing.start();
        delete captions;
        EXPECT_LT(closing.elapsed(), 500) << c.name;
        EXPECT_TRUE(waitUntil([&] { return !processTableContains(stalled); }, 3000)) << c.name;
    }
}

} // namespace
