// The application started by its own entry (its delegate, quit signals and
// event loop), with one scripted step once launched, since nothing outside
// an offscreen process can press its keys: the media file named by the first
// argument goes into the Clip Editor and is exported into the file named by
// the second, so the export sheet is up. The sheet's titles are logged as
// "export sheet: <title>".
#include "core/log/DebugLog.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "editor/ExportSheet.h"
#include "export/ExportJob.h"
#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "shell/Application.h"

#include <QPointer>

#include <cstdio>

namespace {

void logSheet(const ExportSheet* sheet)
{
    debugLog(QStringLiteral("export sheet: ") + sheet->titleText());
}

void exportIn(AppCoordinator* app, const MediaClip& clip, const QString& destination)
{
    app->addToEditor(clip);
    auto* editor = qobject_cast<EditorWindowController*>(app->editorController());
    if (!editor)
        return;
    editor->model()->setDestinationChooser([destination](const EditorModel::SaveRequest&) { return std::optional(destination); });
    app->exportFromEditor();
    const QPointer<ExportSheet> sheet = app->automation().exportSheet();
    if (!sheet || !sheet->job().job)
        return;
    logSheet(sheet);
    QObject::connect(sheet->job().job.get(), &ExportJob::phaseChanged, sheet, [sheet] {
        if (sheet)
            logSheet(sheet);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ExportingAppTool media destination\n");
        return 2;
    }
    const QString media = QString::fromLocal8Bit(argv[1]);
    const QString destination = QString::fromLocal8Bit(argv[2]);
    LaunchOptions options;
    options.joinsRunningInstance = false;
    options.storesPreferences = false;
    options.routineLaunch = false;
    options.mutesPlayers = true;
    options.afterLaunch = [media, destination](AppCoordinator* app) {
        const QPointer<AppCoordinator> guard(app);
        app->library()->adopt(media).then(app, [guard, destination](const MediaClip& clip) {
            if (guard)
                exportIn(guard, clip, destination);
        });
    };
    // The paths are the tool's own: the application is started with none.
    return runSnapkeel(1, argv, options);
}
