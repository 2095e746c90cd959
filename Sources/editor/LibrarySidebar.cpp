#include "editor/LibrarySidebar.h"

#include "editor/LibraryRow.h"
#include "editor/ProjectRow.h"
#include "editor/TimelineDragPayload.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/kit/Symbols.h"
#include "shell/kit/Theme.h"
#include "shell/kit/ToastCenter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int idRole = Qt::UserRole;

std::optional<QUuid> idOf(const QListWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant value = item->data(idRole);
    if (!value.isValid())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

// A drag from the list carries the library half of the timeline's payload.
class LibraryList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }

    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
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

LibrarySidebar::LibrarySidebar(EditorModel* model, AppActions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_list(new LibraryList(this)),
      m_newButton(new QToolButton(this)), m_diskUsage(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 9, 12, 9);
    m_newButton->setText(QStringLiteral("New"));
    m_newButton->setIcon(Symbols::icon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
    m_newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newButton->setAutoRaise(true);
    m_newButton->setPopupMode(QToolButton::InstantPopup);
    m_newButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_newButton->setToolTip(QStringLiteral("New project, or add a clip to the library"));
    auto* newMenu = new QMenu(m_newButton);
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

    connect(m_list, &QListWidget::itemSelectionChanged, this, &LibrarySidebar::selectionEdited);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (idOf(item))
            addSelection();
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &LibrarySidebar::showContextMenu);

    if (m_model) {
        connect(m_model, &EditorModel::librarySelectionChanged, this, &LibrarySidebar::showSelection);
        const EditorServices& services = m_model->services();
        // Rebuilt one turn later: a row's own action (open, rename, delete,
        // pin) may be what changed the list, and its row must outlive it.
        const auto later = [this] { QMetaObject::invokeMethod(this, &LibrarySidebar::rebuild, Qt::QueuedConnection); };
        if (services.library) {
            connect(services.library, &ClipLibrary::clipsChanged, this, later);
            // Only adding or removing a clip changes the size.
            connect(services.library, &ClipLibrary::clipAdded, this, [this] { refreshDiskUsage(); });
            connect(services.library, &ClipLibrary::clipRemoved, this, [this] { refreshDiskUsage(); });
        }
        if (services.projects) {
            connect(services.projects, &ProjectController::projectsChanged, this, later);
            connect(services.projects, &ProjectController::currentChanged, this, later);
        }
    }
    rebuild();
    refreshDiskUsage();
}

LibrarySidebar::~LibrarySidebar()
{
    m_jobs.waitForAll();
}

void LibrarySidebar::rebuild()
{
    m_rebuilding = true;
    m_list->clear();
    ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    ProjectController* projects = m_model ? m_model->services().projects.data() : nullptr;

    addHeader(QStringLiteral("Projects"));
    if (projects) {
        for (const ProjectDocument& project : projects->projects()) {
            const QUuid id = project.id;
            QPointer<ProjectController> controller = projects;
            auto* row = new ProjectRow(
                project, project.id == projects->current().id,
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
            auto* item = new QListWidgetItem(m_list);
            item->setFlags(Qt::ItemIsEnabled);
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        }
    }

    const QList<MediaClip> pinned = library ? library->pinnedClips() : QList<MediaClip>();
    const QList<MediaClip> unpinned = library ? library->unpinnedClips() : QList<MediaClip>();
    if (!pinned.isEmpty()) {
        addHeader(QStringLiteral("Pinned"));
        for (const MediaClip& clip : pinned)
            addLibraryRow(clip);
    }
    addHeader(QStringLiteral("Library"));
    for (const MediaClip& clip : unpinned)
        addLibraryRow(clip);
    if (unpinned.isEmpty()) {
        auto* message = new QListWidgetItem(pinned.isEmpty() ? QStringLiteral("Clips you download or import appear here.")
                                                             : QStringLiteral("Everything is pinned."),
                                            m_list);
        message->setFlags(Qt::NoItemFlags);
        message->setData(Qt::UserRole + 1, true);
        message->setForeground(palette().color(QPalette::PlaceholderText));
    }
    m_rebuilding = false;
    showSelection();
    if (!library || library->clips().isEmpty())
        m_diskUsage->hide();
}

QListWidgetItem* LibrarySidebar::addHeader(const QString& title)
{
    auto* item = new QListWidgetItem(title, m_list);
    item->setFlags(Qt::NoItemFlags);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setData(Qt::UserRole + 2, true);
    return item;
}

void LibrarySidebar::addLibraryRow(const MediaClip& clip)
{
    auto* item = new QListWidgetItem(m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    item->setData(idRole, clip.id.toString(QUuid::WithoutBraces).toUpper());
    auto* row = new LibraryRow(clip, [this, clip] { addToEnd(clip); });
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
}

void LibrarySidebar::addToEnd(const MediaClip& clip)
{
    if (m_model)
        m_model->addToTimeline(clip, std::optional<QUuid>());
}

void LibrarySidebar::selectionEdited()
{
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
    const bool wasRebuilding = m_rebuilding;
    m_rebuilding = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const std::optional<QUuid> id = idOf(item);
        item->setSelected(id && selection.contains(*id));
    }
    m_rebuilding = wasRebuilding;
}

QStringList LibrarySidebar::sectionTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole + 2).toBool())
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
        if (m_list->item(i)->data(Qt::UserRole + 1).toBool())
            return m_list->item(i)->text();
    return {};
}

QString LibrarySidebar::diskUsageText() const
{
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
    const MediaClip clip = *found;
    QPointer<EditorModel> model = m_model;
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Add to End of Sequence"), this, [this, clip] { addToEnd(clip); });
    menu->addAction(QStringLiteral("Add to Start of Sequence"), this, [model, clip] {
        if (!model || !model->services().timeline)
            return;
        const QList<TimelineClip>& clips = model->services().timeline->clips();
        model->addToTimeline(clip, clips.isEmpty() ? std::optional<QUuid>() : std::optional(clips.first().id));
    });
    menu->addSeparator();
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void LibrarySidebar::addSelection()
{
    if (!m_model || !m_model->services().library)
        return;
    // In the list's order, so the sequence gets the clips as the user sees them.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    QList<MediaClip> clips;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (!selected.contains(item))
            continue;
        if (const std::optional<MediaClip> clip = m_model->services().library->clip(idOf(item)))
            clips.append(*clip);
    }
    for (const MediaClip& clip : clips)
        addToEnd(clip);
}

QFuture<void> LibrarySidebar::refreshDiskUsage()
{
    const quint64 generation = ++m_usageGeneration;
    ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    if (!library || library->clips().isEmpty()) {
        m_cachedBytes.reset();
        m_diskUsage->hide();
        emit diskUsageChanged();
        return QtFuture::makeReadyFuture();
    }
    const QString root = library->store().mediaRoot();
    QFuture<qint64> walked = m_jobs.track(Async::background([root] { return ClipLibrary::diskUsage(root); }));
    return walked.then(this, [this, generation](qint64 bytes) {
        if (generation != m_usageGeneration)
            return;
        m_cachedBytes = bytes;
        m_diskUsage->setText(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
        m_diskUsage->show();
        emit diskUsageChanged();
    });
}
