#pragma once

#include "editor/EditorModel.h"
#include "library/MediaClip.h"
#include "shell/kit/Async.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolButton;
class ProjectRow;

// The first column of the clip editor: the saved projects, the pinned clips
// and the rest of the library, with a footer holding the "New" menu and the
// space the library takes. Library rows are picked for the sequence by
// double-click, drag, their add button or their context menu. Every action
// calls the editor model, the project controller, the library or one of the
// application's actions it is given. Main thread only.
class LibrarySidebar : public QWidget {
    Q_OBJECT
public:
    // What the sidebar asks of the application (empty ones do nothing).
    struct AppActions {
        std::function<void(const MediaClip& clip)> showQuickCut;
        std::function<void(const MediaClip& clip)> showPreview;
        // The saved file, or none when it failed (the application has said so).
        std::function<std::optional<QString>(const MediaClip& clip)> saveFull;
        std::function<void(const QUuid& id)> removeFromLibrary;
        // The section picker, empty, sending its result into the sequence.
        std::function<void()> newClipFromLink;
    };

    static constexpr double savedToastSeconds = 6;

    LibrarySidebar(EditorModel* model, AppActions actions, QWidget* parent = nullptr);
    ~LibrarySidebar() override;

    // --- What the list shows, for the window and tests ---
    QStringList sectionTitles() const;
    // Library rows' clip ids, in list order (pinned first).
    QList<QUuid> libraryRows() const;
    QList<ProjectRow*> projectRows() const;
    // The line under an empty "Library" section; "" when there is none.
    QString libraryMessage() const;
    // The footer's size text; "" while the library is empty.
    QString diskUsageText() const;
    QListWidget* list() const { return m_list; }
    QToolButton* newButton() const { return m_newButton; }

    // The menu of a library clip, for the row that was clicked; none for no
    // row or a clip that is gone.
    QMenu* makeClipMenu(const std::optional<QUuid>& clicked, QWidget* parent);
    // Double-click: appends every selected clip, in list order.
    void addSelection();
    // The size is walked off the main thread; the future ends when the text
    // shows the new figure.
    QFuture<void> refreshDiskUsage();

signals:
    void diskUsageChanged();

private:
    void rebuild();
    void selectionEdited();
    void showSelection();
    QListWidgetItem* addHeader(const QString& title);
    void addLibraryRow(const MediaClip& clip);
    void addToEnd(const MediaClip& clip);
    void showContextMenu(const QPoint& position);

    QPointer<EditorModel> m_model;
    AppActions m_actions;
    QListWidget* m_list;
    QToolButton* m_newButton;
    QLabel* m_diskUsage;
    std::optional<qint64> m_cachedBytes;
    quint64 m_usageGeneration = 0;
    bool m_rebuilding = false;
    Async::Jobs m_jobs;
};
