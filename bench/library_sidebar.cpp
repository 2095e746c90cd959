// The clip editor's library column under a long library: what one headline
// keystroke costs in the sidebar with 1,000 clips listed (every keystroke
// changes the current project), and what a change of one clip costs (a pin
// flipped: one row moves between sections). Each figure is the time of the
// change with the sidebar shown, less the same change without it.
// Run by hand: ./build/bench/bench_library_sidebar [clips=1000]
#include "editor/EditorModel.h"
#include "editor/LibrarySidebar.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/ProjectController.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include "BenchSupport.h"
#include "LibrarySeed.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The time of one change and of the main-loop turns it queues.
double timed(const std::function<void()>& change)
{
    QElapsedTimer clock;
    clock.start();
    change();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

struct Figures {
    double keystroke;
    double clipChange;
};

Figures measure(AppCoordinator& coordinator, const QList<QUuid>& ids, QString& headline)
{
    ProjectController* projects = coordinator.projects();
    QList<double> keystrokes;
    for (int i = 0; i < 400; ++i) {
        headline.append(QChar(u'a' + i % 26));
        keystrokes.append(timed([&] { projects->setHeadline(Headline(headline)); }));
    }
    QList<double> clipChanges;
    for (int i = 0; i < 40; ++i) {
        const QUuid& id = ids.at(ids.size() / 2 + i);
        clipChanges.append(timed([&] { coordinator.library()->setPinned(id, true); }));
        clipChanges.append(timed([&] { coordinator.library()->setPinned(id, false); }));
    }
    return {median(keystrokes), median(clipChanges)};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Library"));
    const QList<QUuid> ids = LibrarySeed::fill(root, count, TestSupport::videoWithSound(2));
    if (ids.size() != count) {
        std::fprintf(stderr, "could not fill the library\n");
        return 1;
    }
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    AppCoordinator coordinator(&preferences, root);
    TestSupport::waitUntil([&] { return coordinator.library()->pendingEnrichments() == 0; }, 600000);
    PlayerController player;
    EditorModel model(coordinator.editorServices(), &player);
    QString headline;

    const Figures without = measure(coordinator, ids, headline);

    QElapsedTimer clock;
    clock.start();
    auto sidebar = std::make_unique<LibrarySidebar>(&model, LibrarySidebar::AppActions{});
    sidebar->resize(280, 800);
    sidebar->show();
    QCoreApplication::processEvents();
    std::printf("%d clips: the sidebar is built and shown in %.0f ms\n", count, clock.nsecsElapsed() / 1e6);
    // The user's place: scrolled halfway down, one clip selected.
    sidebar->list()->verticalScrollBar()->setValue(sidebar->list()->verticalScrollBar()->maximum() / 2);
    model.setLibrarySelection({ids.at(count / 3)});
    QCoreApplication::processEvents();

    const Figures with = measure(coordinator, ids, headline);
    std::printf("headline keystroke: %.3f ms with the sidebar, %.3f ms without: %.3f ms in the sidebar (median of 400)\n",
                with.keystroke, without.keystroke, with.keystroke - without.keystroke);
    std::printf("one clip pinned or unpinned: %.3f ms with the sidebar, %.3f ms without: %.3f ms in the sidebar "
                "(median of 80)\n",
                with.clipChange, without.clipChange, with.clipChange - without.clipChange);
    return 0;
}
