/*
 * Checks the export sheet in two ways: a table drives the pure ExportSheet::content mapping from
 * each ExportPhase to a title, detail, progress flag and button list, and fixture tests watch a
 * live sheet through a whole export. In the real-export test the sheet is created the moment
 * EditorModel::exportJobChanged reports a job, and it records its detail text once on opening and
 * again on every phaseChanged. The sheet is then probed for which gestures can close it. The
 * failure test builds its own ExportEngine around a shell script named ffmpeg, so that both the
 * halfway progress and a long error message are fixed in advance.
 */
#include "EditorFixture.h"

#include "editor/ExportSheet.h"
#include "export/ExportEngine.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using TestSupport::waitFor;

namespace {

TEST(ExportSheetContent, FollowsEachPhase)
{
    const QString file = QStringLiteral("Clip.mp4");
    // Each row is one phase and what the sheet must show for it. The running rows show the
    // percentage truncated, not rounded: 0.257 reads 25% and 0.999 reads 99%, and only 1 reads
    // 100%.
    const struct {
        ExportPhase phase;
        QString title;
        QString detail;
        bool hasProgress;
        QStringList buttons;
    } cases[] = {
        {ExportPhase::preparing(), QStringLiteral("Exporting “Clip.mp4”"), QStringLiteral("Preparing…"), true,
         {QStringLiteral("Cancel")}},
        {ExportPhase::running(0.257), QStringLiteral("Exporting “Clip.mp4”"), QStringLiteral("25% complete"), true,
         {QStringLiteral("Cancel")}},
        {ExportPhase::running(0.999), QStringLiteral("Exporting “Clip.mp4”"), QStringLiteral("99% complete"), true,
         {QStringLiteral("Cancel")}},
        {ExportPhase::running(1), QStringLiteral("Exporting “Clip.mp4”"), QStringLiteral("100% complete"), true,
         {QStringLiteral("Cancel")}},
        {ExportPhase::done(QStringLiteral("/tmp/Clip.mp4")), QStringLiteral("Export Complete"),
         QStringLiteral("“Clip.mp4” is ready."), false, {QStringLiteral("Show in Folder"), QStringLiteral("Done")}},
        {ExportPhase::failed(QStringLiteral("ffmpeg stopped: disk full")), QStringLiteral("Export Failed"),
         QStringLiteral("ffmpeg stopped: disk full"), false, {QStringLiteral("OK")}},
    };
    for (const auto& c : cases) {
        const ExportSheet::Content shown = ExportSheet::content(c.phase, file);
        // The expected detail is streamed into the failure message so that a failing row names
        // itself; the detail check needs no such message because its own values already identify
        // the row.
        EXPECT_EQ(shown.title, c.title) << c.detail.toStdString();
        EXPECT_EQ(shown.detail, c.detail);
        EXPECT_EQ(shown.hasProgress, c.hasProgress) << c.detail.toStdString();
        EXPECT_EQ(shown.buttons, c.buttons) << c.detail.toStdString();
    }
}

class ExportSheetTest : public EditorFixture {};

// A real export of a short sequence, watched through the sheet from the
// moment the model opens the job until Done closes it.
TEST_F(ExportSheetTest, FollowsARealExportAndClosesOnlyThroughItsButtons)
{
    // A three-second source with sound, of which only the span from 0 to 2 goes on the timeline.
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Short"));
    timeline().load({piece(clip, 0, 2)});
    ExportEngine& exporter = *app->exporter();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("Clip.mp4"));

    // The sheet is owned by the test but created inside the lambda below, so it and the detail
    // list are captured by reference.
    std::unique_ptr<ExportSheet> sheet;
    QStringList details;
    // The !sheet guard makes only the first job that opens produce a sheet; later notifications,
    // including the one when Done clears the job, build nothing.
    QObject::connect(model.get(), &EditorModel::exportJobChanged, model.get(), [&] {
        if (model->exportJob() && !sheet) {
            sheet = std::make_unique<ExportSheet>(*model->exportJob(), model.get());
            sheet->show();
            // Reading the detail right after show captures the phase before any phaseChanged
            // arrives, which is why the first entry must be Preparing….
            details.append(sheet->detailText());
            // The sheet is the connection's context object, so this lambda stops firing once the
            // sheet is destroyed and never touches a dead pointer.
            QObject::connect(model->exportJob()->job.get(), &ExportJob::phaseChanged, sheet.get(),
                             [&] { details.append(sheet->detailText()); });
        }
    });
    ASSERT_TRUE(waitFor(model->runExport(OutputFormat::mp4, file), 120000));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(details.value(0), QStringLiteral("Preparing…"));
    // Only membership is checked, since how many progress steps arrive depends on the encoder's
    // timing.
    EXPECT_TRUE(details.contains(QStringLiteral("0% complete")));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Export Complete"));
    EXPECT_EQ(sheet->detailText(), QStringLiteral("“Clip.mp4” is ready."));
    EXPECT_FALSE(sheet->progressShown());
    EXPECT_EQ(sheet->buttonTexts(), (QStringList{QStringLiteral("Show in Folder"), QStringLiteral("Done")}));
    EXPECT_TRUE(QFileInfo::exists(file));

    // Escape and the window's close gesture leave a finished sheet open.
    sheet->reject();
    // close() returns false when the close event is ignored, so the sheet stays up and the model
    // keeps its job.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(model->exportJob());
    // Cancel is not among a finished sheet's buttons.
    EXPECT_FALSE(sheet->press(QStringLiteral("Cancel")));

    // Done is the one button that ends the export here: it clears the model's job, hides the sheet
    // and returns the engine to idle.
    EXPECT_TRUE(sheet->press(QStringLiteral("Done")));
    EXPECT_FALSE(model->exportJob());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(exporter.phase(), ExportPhase::idle());
}

// A fake ffmpeg: half way, then a long failure that real ffmpeg cannot be
// made to give on demand.
TEST_F(ExportSheetTest, AFailureShowsTheMessageCutAtFourLines)
{
    QTemporaryDir fake;
    // Thirty repeats make a message far longer than four lines; trimmed drops the final space. The
    // text has no single quote, which keeps it intact inside the script's quoted printf.
    const QString message = QStringLiteral("The export could not be written. ").repeated(30).trimmed();
    const QString program = fake.filePath(QStringLiteral("ffmpeg"));
    // The script reports 5 000 000 µs of output on stdout, waits a second so the halfway state can
    // be seen, then writes the message to stderr and exits with status 1.
    ASSERT_TRUE(TestSupport::writeExecutable(program, "#!/bin/sh\nprintf 'out_time_us=5000000\\n'\nsleep 1\nprintf '" +
                                                          message.toUtf8() + "' >&2\nexit 1\n"));
    ExportEngine engine([program] { return std::optional<QString>(program); });
    // The 10 is what progress is measured against: 5 s out of 10 gives the 50% expected below.
    const ExportEngine::Job job = engine.run({QStringLiteral("/tmp/Out.mp4")}, 10);
    // The sheet is built straight from an OpenExport here, without the model opening the job.
    ExportSheet sheet(EditorModel::OpenExport{job, QStringLiteral("/tmp/Out.mp4")}, model.get());
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("Exporting “Out.mp4”"));
    EXPECT_TRUE(sheet.progressShown());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet.detailText() == QStringLiteral("50% complete"); }));
    // The progress bar is scaled so that a fraction of 0.5 reads 500.
    EXPECT_EQ(sheet.progressValue(), 500);

    ASSERT_TRUE(waitFor(job->result(), 10000));
    EXPECT_EQ(sheet.titleText(), QStringLiteral("Export Failed"));
    EXPECT_EQ(sheet.detailText(), message);
    EXPECT_FALSE(sheet.progressShown());
    // The label showing the full message is found by its text, so its laid-out height can be
    // measured.
    const QLabel* detail = nullptr;
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        if (label->text() == message)
            detail = label;
    ASSERT_TRUE(detail);
    // A height of at most detailLines line spacings shows the message is cut to that many lines
    // instead of growing the sheet.
    EXPECT_LE(detail->height(), detail->fontMetrics().lineSpacing() * ExportSheet::detailLines);
    EXPECT_EQ(sheet.buttonTexts(), QStringList{QStringLiteral("OK")});

    EXPECT_TRUE(sheet.press(QStringLiteral("OK")));
    // Pressing OK on a failed sheet leaves the engine no longer busy.
    EXPECT_FALSE(engine.isBusy());
}

} // namespace
