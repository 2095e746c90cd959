// A word typed into Settings is muted in the next export: the whole program
// reads one settings store.
#include "core/AppError.h"
#include "export/ExportEngine.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include "ExportMeasure.h"
#include "ExportTestSupport.h"
#include "SpokenClip.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Typing goes through the field's key events, with no save step called, so the word reaches the
// settings store only the way a user's keystrokes would.
TEST(SettingsReachExport, AWordTypedInSettingsIsMutedInTheExport)
{
    QTemporaryDir library;
    // The user's own settings file, as the program uses it.
    Preferences preferences;
    AppCoordinator coordinator(&preferences, library.path());
    coordinator.showSettings();
    ASSERT_TRUE(coordinator.settingsWindow());
    QLineEdit* alsoCensor = nullptr;
    // The "Also censor" field is found by its placeholder text; if more than one field had it, the
    // last one found would be used.
    for (QLineEdit* field : coordinator.settingsWindow()->findChildren<QLineEdit*>())
        if (field->placeholderText() == QStringLiteral("For example: damn, hell"))
            alsoCensor = field;
    ASSERT_TRUE(alsoCensor);
    QTest::keyClicks(alsoCensor, QStringLiteral("short"));

    MediaClip clip = ExportTestSupport::clipFor(SpokenClip::path(), QStringLiteral("Spoken"), OutputFormat::mp4,
                                                QSizeF(SpokenClip::width, SpokenClip::height));
    CaptionStyle style;
    // Censoring has to be on in the caption style, or no word is muted, the typed one included.
    style.censorsSwearing = true;
    // In at 0.3 s and out at 3.3 s give a 3-second export in which time t is t + 0.3 in the
    // source, so 1.65 … 1.85 s of the export is 1.95 … 2.15 s of the clip.
    QFuture<QString> done = coordinator.exporter()
                                ->start(ClipExportRequest{.source = clip.exportSource(),
                                                          .inPoint = 0.3,
                                                          .outPoint = 3.3,
                                                          .captions = CaptionRender{SpokenClip::words(), style}})
                                ->result();
    ASSERT_TRUE(TestSupport::waitFor(done, 120000));
    QString path;
    // A failed export comes out of result() as an AppError; catching it turns it into a test
    // failure that shows the engine's description.
    try {
        path = done.result();
    } catch (const AppError& error) {
        FAIL() << error.errorDescription().toStdString();
    }
    // "short" is spoken at 1.9 … 2.2 s of the clip, 1.6 … 1.9 s of the export.
    ASSERT_GT(ExportMeasure::soundLevel(SpokenClip::path(), 1.95, 2.15), 0.01);
    // Below 0.001 counts as muted, against the 0.01 the source must reach at the same word.
    EXPECT_LT(ExportMeasure::soundLevel(path, 1.65, 1.85), 0.001) << "the typed word was not muted";
    // A spoken stretch away from the word must stay loud, so an export that is silent throughout
    // does not pass.
    EXPECT_GT(ExportMeasure::soundLevel(path, 0.5, 0.9), 0.01);
}
