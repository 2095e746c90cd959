#pragma once

#include "editor/EditorModel.h"
#include "library/MediaClip.h"
#include "kit/Async.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
//
// The list follows its models row by row, keyed by project and clip id: a
// change adds, removes, moves or refreshes only the rows it touches, so the
// scroll position, the selection and a rename in progress stay while the
// user edits (the current project changes on every headline keystroke).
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

    void setActions(AppActions actions) { m_actions = std::move(actions); }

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
    // The size is walked off the main thread, one walk at a time; the future
    // ends when the text shows a figure walked after this call.
    QFuture<void> refreshDiskUsage();

signals:
    void diskUsageChanged();

private:
    // What one row of the list shows.
    struct RowKey {
        enum class Kind { header, project, clip, message };
        Kind kind;
        QUuid id;      // the project's or the clip's
        QString title; // a header's
        bool operator==(const RowKey& other) const = default;
        friend size_t qHash(const RowKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.kind), key.id, key.title);
        }
    };
    struct WantedRow;

    void scheduleSync();
    void sync();
    void insertRow(int row, const WantedRow& wanted);
    void refreshRow(int row, const WantedRow& wanted);
    // False when the row could not be moved (then it is made anew).
    bool moveRow(int from, int to);
    void selectionEdited();
    void showSelection();
    void addToEnd(const QUuid& id);
    void addToEnd(const MediaClip& clip);
    void showContextMenu(const QPoint& position);
    void walkDiskUsage();

    QPointer<EditorModel> m_model;
    AppActions m_actions;
    QListWidget* m_list;
    QToolButton* m_newButton;
    QLabel* m_diskUsage;
    // The key of each row of m_list, in list order.
    std::vector<RowKey> m_keys;
    QUuid m_shownCurrent;
    bool m_syncQueued = false;
    bool m_rebuilding = false;
    // Disk usage: one walk runs at a time; asks made meanwhile share the next.
    bool m_walking = false;
    std::shared_ptr<QPromise<void>> m_nextFigure;
    quint64 m_usageGeneration = 0;
    Async::Jobs m_jobs;
};
