/*
 * Keeps a list widget of project rows and library clip rows in step with the project controller
 * and the clip library, with a New menu, clip context menus and a disk-usage label. Model signals
 * call scheduleSync, which queues one sync per event-loop turn. sync computes the wanted rows and
 * removes, moves, inserts or refreshes items against m_keys, which mirrors the list's rows index
 * for index, then restores the selection and scroll position. m_rebuilding stops selection changes
 * made during that from reaching the model. Disk usage is measured on background jobs, with a
 * generation counter and shared promises coalescing bursts of requests.
 */
#include "editor/LibrarySidebar.h"

#include "editor/LibraryRow.h"
#include "editor/ProjectRow.h"
#include "editor/TimelineDragPayload.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item roles: the clip's id as text, a flag marking the empty-library message, and a flag marking
// a section header.
constexpr int idRole = Qt::UserRole;
constexpr int messageRole = Qt::UserRole + 1;
constexpr int headerRole = Qt::UserRole + 2;

// Returns nullopt for a null item or one without an id, such as a header, project or message row.
std::optional<QUuid> idOf(const QListWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant value = item->data(idRole);
    if (!value.isValid())
        return std::nullopt;
    // Parses back the upper-case, braceless id text insertRow stores.
    return QUuid::fromString(value.toString());
}

// A drag from the list carries the library half of the timeline's payload.
class LibraryList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Only text/plain is advertised, the one format mimeData writes.
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }

    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // Only the first dragged item with an id goes into the payload; nullptr is returned when
        // none has one.
        for (const QListWidgetItem* item : items) {
            if (const std::optional<QUuid> id = idOf(item)) {
                auto* data = new QMimeData;
                data->setText(TimelineDragPayload::forLibraryClip(*id));
                return data;
            }
        }
        return nullptr;
    }
};

} // namespace

// One row the models ask for, with what it shows (pointing into the models,
// valid for one sync).
struct LibrarySidebar::WantedRow {
    RowKey key;
    // Set only for project rows, with isCurrent marking the controller's current project.
    const ProjectDocument* project = nullptr;
    bool isCurrent = false;
    // Set only for clip rows; message is set only for the message row.
    const MediaClip* clip = nullptr;
    QString message;
};

LibrarySidebar::LibrarySidebar(EditorModel* model, AppActions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_list(new LibraryList(this)),
      m_newButton(new QToolButton(this)), m_diskUsage(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Extended selection lets several clips be picked and then added together by a double-click.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragEnabled(true);
    // The list hands rows out by drag but accepts no drops.
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setWordWrap(true);
    column->addWidget(m_list, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 9, 12, 9);
    m_newButton->setText(QStringLiteral("New"));
    m_newButton->setIcon(Symbols::icon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
    m_newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newButton->setAutoRaise(true);
    m_newButton->setPopupMode(QToolButton::InstantPopup);
    // Hides the menu arrow an InstantPopup button draws, leaving just the icon and text.
    m_newButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_newButton->setToolTip(QStringLiteral("New project, or add a clip to the library"));
    auto* newMenu = new QMenu(m_newButton);
    // Each action checks its target when clicked, as the model, controller or callback may be
    // absent.
    newMenu->addAction(QStringLiteral("New Project"), this, [this] {
        if (m_model && m_model->services().projects)
            m_model->services().projects->newProject();
    });
    newMenu->addSeparator();
    newMenu->addAction(QStringLiteral("New Clip from Link…"), this, [this] {
        if (m_actions.newClipFromLink)
            m_actions.newClipFromLink();
    });
    newMenu->addAction(QStringLiteral("Import File…"), this, [this] {
        if (m_model)
            m_model->importFile();
    });
    m_newButton->setMenu(newMenu);
    footer->addWidget(m_newButton);
    footer->addStretch(1);
    QFont caption = m_diskUsage->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_diskUsage->setFont(caption);
    m_diskUsage->setForegroundRole(QPalette::PlaceholderText);
    m_diskUsage->setToolTip(QStringLiteral("Space used by the library"));
    m_diskUsage->hide();
    footer->addWidget(m_diskUsage);
    column->addLayout(footer);

    // Selection goes from the list to the model through selectionEdited and comes back through
    // showSelection; m_rebuilding keeps the two from echoing each other.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &LibrarySidebar::selectionEdited);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A double-click on a header, project or message row has no id and adds nothing; on a clip
        // it adds the whole selection, not just that row.
        if (idOf(item))
            addSelection();
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &LibrarySidebar::showContextMenu);

    if (m_model) {
        connect(m_model, &EditorModel::librarySelectionChanged, this, &LibrarySidebar::showSelection);
        const EditorServices& services = m_model->services();
        if (services.library) {
            connect(services.library, &ClipLibrary::clipsChanged, this, &LibrarySidebar::scheduleSync);
            // The size changes when a clip comes or goes, and again once its
            // derived pictures have been written into its folder.
            connect(services.library, &ClipLibrary::clipAdded, this, [this] { refreshDiskUsage(); });
            connect(services.library, &ClipLibrary::clipRemoved, this, [this] { refreshDiskUsage(); });
            connect(services.library, &ClipLibrary::enrichmentsFinished, this, [this] { refreshDiskUsage(); });
        }
        if (ProjectController* projects = services.projects) {
            connect(projects, &ProjectController::projectsChanged, this, &LibrarySidebar::scheduleSync);
            // The current project changes on every keystroke of its headline;
            // the list shows only which project is current.
            connect(projects, &ProjectController::currentChanged, this, [this, projects] {
                if (projects->current().id != m_shownCurrent)
                    scheduleSync();
            });
        }
    }
    // Fills the list and starts a measurement at once rather than waiting for a first signal.
    sync();
    refreshDiskUsage();
}

LibrarySidebar::~LibrarySidebar()
{
    // Waits on the tracked disk-usage jobs before the members they report into are destroyed.
    m_jobs.waitForAll();
}

void LibrarySidebar::scheduleSync()
{
    // One turn later: a row's own action (open, rename, delete, pin) may be
    // what changed the list, and its row must outlive it. Several changes in
    // one turn make one pass.
    if (m_syncQueued)
        return;
    // The flag is cleared at the start of sync, so a change arriving during or after the pass
    // queues another one.
    m_syncQueued = true;
    QMetaObject::invokeMethod(this, &LibrarySidebar::sync, Qt::QueuedConnection);
}

void LibrarySidebar::sync()
{
    m_syncQueued = false;
    // Either service may be missing; then there are no clips or no projects, and only headers and
    // the message remain.
    ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    ProjectController* projects = m_model ? m_model->services().projects.data() : nullptr;
    // Recorded so the currentChanged handler can skip a sync when only the current project's
    // content changed.
    m_shownCurrent = projects ? projects->current().id : QUuid();

    using Kind = RowKey::Kind;
    std::vector<WantedRow> wanted;
    // Room for every clip and project plus at most three headers and one message.
    wanted.reserve(size_t((library ? library->clips().size() : 0) + (projects ? projects->projects().size() : 0) + 4));
    // Row order: Projects header and projects, then Pinned header and pinned clips only when any
    // clip is pinned, then Library header and the unpinned clips or one message.
    wanted.push_back({{Kind::header, {}, QStringLiteral("Projects")}});
    if (projects) {
        for (const ProjectDocument& project : projects->projects())
            wanted.push_back({{Kind::project, project.id, {}}, &project, project.id == m_shownCurrent});
    }
    // An empty list to bind to when there is no library, so the reference below always has a
    // target.
    const QList<MediaClip> noClips;
    const QList<MediaClip>& clips = library ? library->clips() : noClips;
    const bool anyPinned = std::any_of(clips.begin(), clips.end(), [](const MediaClip& c) { return c.isPinned; });
    if (anyPinned) {
        wanted.push_back({{Kind::header, {}, QStringLiteral("Pinned")}});
        for (const MediaClip& clip : clips)
            if (clip.isPinned)
                wanted.push_back({{Kind::clip, clip.id, {}}, nullptr, false, &clip});
    }
    wanted.push_back({{Kind::header, {}, QStringLiteral("Library")}});
    bool anyUnpinned = false;
    for (const MediaClip& clip : clips) {
        if (!clip.isPinned) {
            anyUnpinned = true;
            wanted.push_back({{Kind::clip, clip.id, {}}, nullptr, false, &clip});
        }
    }
    // With no unpinned clips the Library section gets one message: "Everything is pinned." if some
    // are pinned, otherwise the empty-library hint.
    if (!anyUnpinned)
        wanted.push_back({{Kind::message, {}, {}}, nullptr, false, nullptr,
                          anyPinned ? QStringLiteral("Everything is pinned.")
                                    : QStringLiteral("Clips you download or import appear here.")});

    // The row at the top of the view, to put back where it was when rows
    // above it come or go.
    std::optional<RowKey> anchor;
    int anchorTop = 0;
    // At the very top no anchor is taken, so the view stays at the top as rows change.
    if (m_list->verticalScrollBar()->value() > 0) {
        // The item under the viewport's top-left corner is the anchor; m_keys shares the list's
        // row indices, so its key finds it again after rows move.
        if (QListWidgetItem* top = m_list->itemAt(QPoint(1, 1))) {
            anchor = m_keys[size_t(m_list->row(top))];
            anchorTop = m_list->visualItemRect(top).top();
        }
    }

    // Makes selectionEdited ignore the selection changes that removing and moving items cause.
    m_rebuilding = true;
    bool reshaped = false;
    QSet<RowKey> kept;
    kept.reserve(qsizetype(wanted.size()));
    for (const WantedRow& row : wanted)
        kept.insert(row.key);
    // First pass, from the end so earlier indices stay valid: deletes each row whose key is no
    // longer wanted.
    for (int row = int(m_keys.size()) - 1; row >= 0; --row) {
        if (!kept.contains(m_keys[size_t(row)])) {
            delete m_list->takeItem(row);
            m_keys.erase(m_keys.begin() + row);
            reshaped = true;
        }
    }
    // Second pass, in wanted order, so rows before the current index already match. Example: list
    // A, C, B wanted as A, B, C; at row 1 B is found at 2 and moved up, then C already sits at row
    // 2 and is refreshed.
    for (int row = 0; row < int(wanted.size()); ++row) {
        const WantedRow& want = wanted[size_t(row)];
        if (row < int(m_keys.size()) && m_keys[size_t(row)] == want.key) {
            refreshRow(row, want);
            continue;
        }
        reshaped = true;
        // The search starts at the current row, as the rows before it are settled.
        const auto found = std::find(m_keys.begin() + std::min<qsizetype>(row, qsizetype(m_keys.size())), m_keys.end(),
                                     want.key);
        if (found == m_keys.end()) {
            insertRow(row, want);
        } else if (moveRow(int(found - m_keys.begin()), row)) {
            refreshRow(row, want);
        } else {
            const int from = int(found - m_keys.begin());
            delete m_list->takeItem(from);
            m_keys.erase(m_keys.begin() + from);
            insertRow(row, want);
        }
    }
    m_rebuilding = false;

    // Selection and scroll are restored only when rows were removed, inserted or moved; refreshes
    // alone leave them as they are.
    if (reshaped) {
        showSelection();
        if (anchor) {
            const auto found = std::find(m_keys.begin(), m_keys.end(), *anchor);
            if (found != m_keys.end()) {
                // Lays out items first so the anchor's rectangle reflects the new rows; the scroll
                // value then moves by the anchor's drift, e.g. from a top of 0 to 120 after two
                // rows came in above it, adding 120.
                m_list->doItemsLayout();
                const int top = m_list->visualItemRect(m_list->item(int(found - m_keys.begin()))).top();
                QScrollBar* bar = m_list->verticalScrollBar();
                bar->setValue(bar->value() + top - anchorTop);
            }
        }
    }
    // An emptied library also hides the usage label here, not only in refreshDiskUsage.
    if (clips.isEmpty())
        m_diskUsage->hide();
}

void LibrarySidebar::insertRow(int row, const WantedRow& wanted)
{
    using Kind = RowKey::Kind;
    auto* item = new QListWidgetItem;
    QWidget* widget = nullptr;
    switch (wanted.key.kind) {
    case Kind::header: {
        item->setText(wanted.key.title);
        // Enabled so it is not drawn greyed out; never selectable.
        item->setFlags(Qt::ItemIsEnabled);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        // The flag sectionTitles looks for.
        item->setData(headerRole, true);
        break;
    }
    case Kind::project: {
        const QUuid id = wanted.key.id;
        // A QPointer plus the project's id, so the row's callbacks do nothing once the controller
        // is gone.
        QPointer<ProjectController> controller = m_model ? m_model->services().projects.data() : nullptr;
        widget = new ProjectRow(*wanted.project, wanted.isCurrent,
                                ProjectRow::Actions{[controller, id] {
                                                        if (controller)
                                                            controller->open(id);
                                                    },
                                                    [controller, id](const QString& name) {
                                                        if (controller)
                                                            controller->rename(id, name);
                                                    },
                                                    [controller, id] {
                                                        if (controller)
                                                            controller->remove(id);
                                                    }});
        item->setFlags(Qt::ItemIsEnabled);
        break;
    }
    case Kind::clip: {
        const QUuid id = wanted.key.id;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        // This upper-case, braceless text is what idOf reads back for drags, selection,
        // double-clicks and menus.
        item->setData(idRole, id.toString(QUuid::WithoutBraces).toUpper());
        // The add button looks the clip up by id when clicked, so it adds the clip's current data.
        widget = new LibraryRow(*wanted.clip, [this, id] { addToEnd(id); });
        break;
    }
    case Kind::message:
        item->setText(wanted.message);
        item->setFlags(Qt::ItemIsEnabled);
        item->setData(messageRole, true);
        item->setForeground(palette().color(QPalette::PlaceholderText));
        break;
    }
    m_list->insertItem(row, item);
    m_keys.insert(m_keys.begin() + row, wanted.key);
    if (widget) {
        // The item's height comes from the widget's size hint taken here once; refreshRow does not
        // update it.
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
    }
}

void LibrarySidebar::refreshRow(int row, const WantedRow& wanted)
{
    QListWidgetItem* item = m_list->item(row);
    switch (wanted.key.kind) {
    case RowKey::Kind::project:
        // The cast leaves the row alone if the item has no widget of the expected type.
        if (auto* shown = qobject_cast<ProjectRow*>(m_list->itemWidget(item)))
            shown->setProject(*wanted.project, wanted.isCurrent);
        break;
    case RowKey::Kind::clip:
        if (auto* shown = qobject_cast<LibraryRow*>(m_list->itemWidget(item)))
            shown->setClip(*wanted.clip);
        break;
    case RowKey::Kind::message:
        // Set only when different, to avoid a change notification for the same text.
        if (item->text() != wanted.message)
            item->setText(wanted.message);
        break;
    case RowKey::Kind::header:
        break;
    }
}

bool LibrarySidebar::moveRow(int from, int to)
{
    // The list's model moves the row with its widget, so a row being renamed
    // keeps its field.
    if (!m_list->model()->moveRows(QModelIndex(), from, 1, QModelIndex(), to))
        return false;
    const RowKey key = m_keys[size_t(from)];
    m_keys.erase(m_keys.begin() + from);
    m_keys.insert(m_keys.begin() + to, key);
    return true;
}

void LibrarySidebar::addToEnd(const QUuid& id)
{
    // Looks the clip up at call time; an id no longer in the library adds nothing.
    if (!m_model || !m_model->services().library)
        return;
    if (const std::optional<MediaClip> clip = m_model->services().library->clip(id))
        addToEnd(*clip);
}

void LibrarySidebar::addToEnd(const MediaClip& clip)
{
    if (m_model)
        m_model->addToTimeline(clip, std::optional<QUuid>());
}

void LibrarySidebar::selectionEdited()
{
    // Ignored while sync or showSelection rewrite the selection, so the model hears only the
    // user's own changes.
    if (m_rebuilding || !m_model)
        return;
    QSet<QUuid> selection;
    for (const QListWidgetItem* item : m_list->selectedItems())
        if (const std::optional<QUuid> id = idOf(item))
            selection.insert(*id);
    m_model->setLibrarySelection(selection);
}

void LibrarySidebar::showSelection()
{
    if (!m_model)
        return;
    const QSet<QUuid>& selection = m_model->librarySelection();
    // Saved and restored rather than cleared, so a call made while the flag is already set leaves
    // it set.
    const bool wasRebuilding = m_rebuilding;
    m_rebuilding = true;
    for (int row = 0; row < int(m_keys.size()); ++row) {
        const RowKey& key = m_keys[size_t(row)];
        // Only clip rows in the model's selection are selected; every other row is forced
        // unselected.
        const bool selected = key.kind == RowKey::Kind::clip && selection.contains(key.id);
        QListWidgetItem* item = m_list->item(row);
        if (item->isSelected() != selected)
            item->setSelected(selected);
    }
    m_rebuilding = wasRebuilding;
}

QStringList LibrarySidebar::sectionTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(headerRole).toBool())
            titles.append(m_list->item(i)->text());
    return titles;
}

QList<QUuid> LibrarySidebar::libraryRows() const
{
    QList<QUuid> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (const std::optional<QUuid> id = idOf(m_list->item(i)))
            ids.append(*id);
    return ids;
}

QList<ProjectRow*> LibrarySidebar::projectRows() const
{
    QList<ProjectRow*> rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* row = qobject_cast<ProjectRow*>(m_list->itemWidget(m_list->item(i))))
            rows.append(row);
    return rows;
}

QString LibrarySidebar::libraryMessage() const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(messageRole).toBool())
            return m_list->item(i)->text();
    return {};
}

QString LibrarySidebar::diskUsageText() const
{
    // A hidden label reads as empty, whatever text it last held.
    return m_diskUsage->isHidden() ? QString() : m_diskUsage->text();
}

QMenu* LibrarySidebar::makeClipMenu(const std::optional<QUuid>& clicked, QWidget* parent)
{
    if (!clicked || !m_model || !m_model->services().library)
        return nullptr;
    // The clicked row's clip, even inside a multi-selection: the menu names
    // one clip and must act on the one the user pointed at.
    const std::optional<MediaClip> found = m_model->services().library->clip(clicked);
    if (!found)
        return nullptr;
    // Copied into each action, so the menu acts on the clip as it was when the menu opened.
    const MediaClip clip = *found;
    // Actions that use the model hold it through a QPointer and do nothing once it is gone.
    QPointer<EditorModel> model = m_model;
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Add to End of Sequence"), this, [this, clip] { addToEnd(clip); });
    menu->addAction(QStringLiteral("Add to Start of Sequence"), this, [model, clip] {
        if (!model || !model->services().timeline)
            return;
        const QList<TimelineClip>& clips = model->services().timeline->clips();
        // With an empty timeline no anchor is passed, as Add to End does; otherwise the first
        // timeline clip's id.
        model->addToTimeline(clip, clips.isEmpty() ? std::optional<QUuid>() : std::optional(clips.first().id));
    });
    menu->addSeparator();
    // Label and action both follow the pinned flag captured at opening; the action sets its
    // opposite.
    menu->addAction(clip.isPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Top of Library"), this,
                    [model, clip] {
                        if (model && model->services().library)
                            model->services().library->setPinned(clip.id, !clip.isPinned);
                    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quick Cut…"), this, [this, clip] {
        if (m_actions.showQuickCut)
            m_actions.showQuickCut(clip);
    });
    menu->addAction(QStringLiteral("Open Preview"), this, [this, clip] {
        if (m_actions.showPreview)
            m_actions.showPreview(clip);
    });
    menu->addSeparator();
    // The toast appears only when saveFull returns a path; it shows the file's name and carries
    // the full path.
    menu->addAction(QStringLiteral("Save to Downloads"), this, [this, model, clip] {
        if (!m_actions.saveFull)
            return;
        const std::optional<QString> saved = m_actions.saveFull(clip);
        if (!saved || !model || !model->toasts())
            return;
        model->toasts()->show(ToastMessage{QStringLiteral("checkmark.circle.fill"), Theme::green(),
                                           QStringLiteral("Saved \u201C%1\u201D").arg(QFileInfo(*saved).fileName()),
                                           *saved},
                              savedToastSeconds);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove from Library"), this, [this, clip] {
        if (m_actions.removeFromLibrary)
            m_actions.removeFromLibrary(clip.id);
    });
    return menu;
}

void LibrarySidebar::showContextMenu(const QPoint& position)
{
    QMenu* menu = makeClipMenu(idOf(m_list->itemAt(position)), this);
    if (!menu)
        return;
    // popup returns at once, so the menu deletes itself on close.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // customContextMenuRequested reports positions in the viewport's coordinates for a scroll
    // area, hence the viewport's mapping.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void LibrarySidebar::addSelection()
{
    if (!m_model || !m_model->services().library)
        return;
    // In the list's order, so the sequence gets the clips as the user sees them.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    QList<MediaClip> clips;
    // Walking the list's rows, with selectedItems only as a membership test, gives the
    // top-to-bottom order.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (!selected.contains(item))
            continue;
        // A selected clip no longer in the library is skipped.
        if (const std::optional<MediaClip> clip = m_model->services().library->clip(idOf(item)))
            clips.append(*clip);
    }
    for (const MediaClip& clip : clips)
        addToEnd(clip);
}

QFuture<void> LibrarySidebar::refreshDiskUsage()
{
    ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    // With no library or no clips there is nothing to measure: the label hides, a waiting promise
    // is finished, and a ready future is returned.
    if (!library || library->clips().isEmpty()) {
        // A walk still running shows nothing when it ends.
        ++m_usageGeneration;
        if (m_nextFigure) {
            m_nextFigure->finish();
            m_nextFigure.reset();
        }
        m_diskUsage->hide();
        emit diskUsageChanged();
        return QtFuture::makeReadyFuture();
    }
    // Requests made before the next walk starts share one promise, so they all resolve together
    // when that walk ends.
    if (!m_nextFigure) {
        m_nextFigure = std::make_shared<QPromise<void>>();
        m_nextFigure->start();
    }
    QFuture<void> shown = m_nextFigure->future();
    // Bursts of changes (many clips coming at once) make one walk after the
    // one that runs.
    if (!m_walking)
        walkDiskUsage();
    return shown;
}

void LibrarySidebar::walkDiskUsage()
{
    ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    if (!library)
        return;
    m_walking = true;
    // Takes the pending promise for this walk; a request arriving while it runs makes a new one,
    // which the callback answers with another walk.
    std::shared_ptr<QPromise<void>> answered = std::exchange(m_nextFigure, nullptr);
    // If refreshDiskUsage finds the library empty meanwhile, it bumps the generation and this
    // walk's figure is dropped.
    const quint64 generation = m_usageGeneration;
    const QString root = library->store().mediaRoot();
    // Only the media root path goes to the background job; the result is handled with this object
    // as the continuation's context.
    m_jobs.track(Async::background([root] { return ClipLibrary::diskUsage(root); }))
        .then(this, [this, generation, answered](qint64 bytes) {
            m_walking = false;
            if (generation == m_usageGeneration) {
                // One decimal in SI units, e.g. 1,500,000 bytes shows as 1.5 MB.
                m_diskUsage->setText(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
                m_diskUsage->show();
                emit diskUsageChanged();
            }
            // The promise is finished even when the figure was dropped, so its callers are
            // released.
            if (answered)
                answered->finish();
            // A request that came in during the walk left a new promise, so one more walk runs for
            // it.
            if (m_nextFigure)
                walkDiskUsage();
        });
}
