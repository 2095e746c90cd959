/*
 * Builds the editor window's toolbar and column layout and keeps their labels and buttons in step
 * with the model. The constructor creates every widget once and connects timeline, project and
 * export-engine signals to refresh. Refresh recomputes the subtitle and title and decides which
 * toolbar actions are enabled. Actions are kept in m_items and found again by their text, so
 * refresh depends on the exact titles given to makeItem. The model is held weakly, so each handler
 * and refresh does nothing once it is gone.
 */
#include "editor/EditorView.h"

#include "editor/EditorModel.h"
#include "editor/EditorViewer.h"
#include "editor/SequenceTimeline.h"
#include "editor/TransportBar.h"
#include "export/ExportEngine.h"
#include "core/library/TimeFormat.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws a one-pixel plain horizontal line in the palette's mid colour. It separates the toolbar
// from the columns and the stacked centre widgets from each other.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

// Zero gives "No clips" with no length, and only exactly one takes the singular. For example, 2
// clips and 30 seconds give "2 clips · " followed by TimeFormat's clock text for 30.
QString EditorView::subtitle(int clips, double seconds)
{
    if (clips == 0)
        return QStringLiteral("No clips");
    return QString::number(clips) + (clips == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips")) +
           QStringLiteral(" · ") + TimeFormat::clock(seconds, false);
}

// The widgets are built even with a null model; only the signal connections and the handlers' work
// need one.
EditorView::EditorView(EditorModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title block leads the toolbar: the window manager's title bar may
    // not show the summary, so the window shows it itself.
    m_toolbar = new QToolBar(this);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* titles = new QWidget(m_toolbar);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(8, 2, 16, 2);
    titleColumn->setSpacing(0);
    m_title = new QLabel(titles);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(titles);
    QFont small = m_subtitle->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitle->setFont(small);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    m_toolbar->addWidget(titles);
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    // Icons are drawn in the button-text colour, read once here.
    const QColor ink = palette().color(QPalette::ButtonText);
    // Parents each action to the view and records it in m_items, where item() searches by title.
    const auto makeItem = [&](const QString& title, const QString& symbol, const QString& help) {
        auto* action = new QAction(Symbols::icon(symbol, ink), title, this);
        action->setToolTip(help);
        m_items << action;
        return action;
    };

    // Add Clip has no triggered handler of its own. Its work is all in its menu, which
    // InstantPopup opens on a plain click.
    QAction* add = makeItem(QStringLiteral("Add Clip"), QStringLiteral("plus"),
                            QStringLiteral("Add a clip from a link or a file"));
    auto* addMenu = new QMenu(this);
    // Calls whatever setNewClipFromLink stored; until then the item does nothing.
    connect(addMenu->addAction(QStringLiteral("New Clip from Link…")), &QAction::triggered, this, [this] {
        if (m_newClipFromLink)
            m_newClipFromLink();
    });
    connect(addMenu->addAction(QStringLiteral("Import File…")), &QAction::triggered, this, [this] {
        if (m_model)
            m_model->importFile();
    });
    add->setMenu(addMenu);
    m_toolbar->addAction(add);
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(add)))
        button->setPopupMode(QToolButton::InstantPopup);

    // Undo goes straight to the timeline. Its enabled state follows canUndoChanged through
    // refresh.
    QAction* undo = makeItem(QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"),
                             KeyNames::help(QStringLiteral("Undo the last timeline change"), QKeySequence::Undo));
    connect(undo, &QAction::triggered, this, [this] {
        if (m_model && m_model->services().timeline)
            m_model->services().timeline->undo();
    });
    m_toolbar->addAction(undo);

    QAction* split = makeItem(QStringLiteral("Split"), QStringLiteral("scissors"),
                              KeyNames::help(QStringLiteral("Cut the clip at the playhead in two"), Qt::CTRL | Qt::Key_B));
    connect(split, &QAction::triggered, this, [this] {
        if (m_model)
            m_model->splitAtPlayhead();
    });
    m_toolbar->addAction(split);

    // A click on Export's main part uses the default format. The menu, opened by the arrow of
    // MenuButtonPopup, passes an explicit one.
    QAction* exporting = makeItem(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"),
                                  KeyNames::help(QStringLiteral("Export the sequence as one file"), Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(exporting, &QAction::triggered, this, [this] {
        if (m_model)
            m_model->exportSequence();
    });
    auto* exportMenu = new QMenu(this);
    connect(exportMenu->addAction(QStringLiteral("Video (MP4)…")), &QAction::triggered, this, [this] {
        if (m_model)
            m_model->exportSequence(OutputFormat::mp4);
    });
    connect(exportMenu->addAction(QStringLiteral("Audio Only (MP3)…")), &QAction::triggered, this, [this] {
        if (m_model)
            m_model->exportSequence(OutputFormat::mp3);
    });
    exporting->setMenu(exportMenu);
    m_toolbar->addAction(exporting);
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(exporting)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    QAction* inspector = makeItem(QStringLiteral("Inspector"), QStringLiteral("sidebar.trailing"),
                                  QStringLiteral("Show or hide the inspector"));
    connect(inspector, &QAction::triggered, this, [this] {
        if (m_model)
            m_model->setShowInspector(!m_model->showInspector());
    });
    m_toolbar->addAction(inspector);
    // Only Export shows its title beside its symbol; the others show their symbols.
    for (QAction* action : std::as_const(m_items))
        if (action != exporting)
            if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(m_toolbar);
    layout->addWidget(divider(this));

    // The columns cannot be collapsed. With stretch factor 1 on the centre, extra width goes to it
    // when columns are added around it through columns().
    m_columns = new QSplitter(Qt::Horizontal, this);
    m_columns->setChildrenCollapsible(false);
    layout->addWidget(m_columns, 1);

    m_centre = new QWidget(m_columns);
    auto* stack = new QVBoxLayout(m_centre);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_viewer = new EditorViewer(model, m_centre);
    m_transport = new TransportBar(model, m_centre);
    m_timeline = new SequenceTimeline(model, m_centre);
    // The timeline keeps timelineHeight; the viewer above it takes the remaining height with
    // stretch 1.
    m_timeline->setFixedHeight(timelineHeight);
    stack->addWidget(m_viewer, 1);
    stack->addWidget(divider(m_centre));
    stack->addWidget(m_transport);
    stack->addWidget(divider(m_centre));
    stack->addWidget(m_timeline);
    m_columns->addWidget(m_centre);
    m_columns->setStretchFactor(0, 1);

    // Connects only the services present at construction. Project changes, the project's name
    // included, arrive through currentChanged, and export phases toggle the Export item.
    if (model) {
        const EditorServices& services = model->services();
        if (TimelineModel* timeline = services.timeline) {
            connect(timeline, &TimelineModel::clipsChanged, this, &EditorView::refresh);
            connect(timeline, &TimelineModel::canUndoChanged, this, &EditorView::refresh);
        }
        if (services.projects)
            connect(services.projects, &ProjectController::currentChanged, this, &EditorView::refresh);
        if (services.exporter)
            connect(services.exporter, &ExportEngine::phaseChanged, this, &EditorView::refresh);
    }
    // The first refresh fills the labels and enabled states before any signal arrives.
    refresh();
}

// The action is copied for the toolbar menu and then moved into the viewer, so the empty-state
// button and the menu item both call it.
void EditorView::setNewClipFromLink(std::function<void()> action)
{
    m_newClipFromLink = action;
    m_viewer->newClipFromLink = std::move(action);
}

// Without a model nothing is updated. The subtitle is rewritten on every call, but titleChanged
// fires only when the name differs from the label. An empty name on the first refresh therefore
// emits nothing.
void EditorView::refresh()
{
    if (!m_model)
        return;
    const EditorServices& services = m_model->services();
    const QList<TimelineClip> clips = services.timeline ? services.timeline->clips() : QList<TimelineClip>();
    m_subtitle->setText(subtitle(int(clips.size()), SequenceEditing::totalDuration(clips)));
    const QString name = services.projects ? services.projects->current().name : QString();
    if (m_title->text() != name) {
        m_title->setText(name);
        emit titleChanged(name);
    }
    // Export is disabled while the engine is busy or the sequence is empty. Split is disabled only
    // for an empty sequence.
    const bool running = services.exporter && services.exporter->isBusy();
    // These lookups use the titles given to makeItem; item() returns null for any other text.
    item(QStringLiteral("Undo"))->setEnabled(services.timeline && services.timeline->canUndo());
    item(QStringLiteral("Split"))->setEnabled(!clips.isEmpty());
    item(QStringLiteral("Export"))->setEnabled(!clips.isEmpty() && !running);
}

QString EditorView::titleText() const
{
    return m_title->text();
}

QString EditorView::subtitleText() const
{
    return m_subtitle->text();
}

// Returns the first action whose text matches, or null when none does.
QAction* EditorView::item(const QString& title) const
{
    for (QAction* action : m_items)
        if (action->text() == title)
            return action;
    return nullptr;
}
