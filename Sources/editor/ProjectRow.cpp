/*
 * Shows one saved project as a sidebar row and turns clicks, the context menu and an in-place name
 * field into calls on the Actions it was given. The constructor puts an icon beside a column
 * holding the name and the summary, plus a hidden line edit that takes that column's place while
 * renaming. showProject repaints the icon, name weight, texts and tooltip from m_project and
 * m_isCurrent, and setProject feeds it new data without touching the field. A rename starts in
 * startRenaming and ends in stopRenaming, either on Return, which reports the draft through
 * onRename, or on Escape, which drops it.
 */
#include "editor/ProjectRow.h"

#include "core/sequence/SequenceEditing.h"
#include "core/library/TimeFormat.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/TitleLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

// One clip gives "1 clip · " followed by the clock of the total length; the plural s is added only
// when the count is not 1.
QString ProjectRow::summary(const ProjectDocument& project)
{
    const qsizetype count = project.clips.size();
    if (count == 0)
        return QStringLiteral("Empty");
    return QStringLiteral("%1 clip%2 \u00B7 %3")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"))
        .arg(TimeFormat::clock(SequenceEditing::totalDuration(project.clips)));
}

ProjectRow::ProjectRow(const ProjectDocument& project, bool isCurrent, Actions actions, QWidget* parent)
    : QWidget(parent), m_project(project), m_isCurrent(isCurrent), m_actions(std::move(actions)),
      m_icon(new QLabel(this)), m_texts(new QWidget(this)), m_name(new TitleLabel(QString(), m_texts)),
      m_summary(new QLabel(m_texts)), m_field(new QLineEdit(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);

    m_icon->setFixedWidth(18);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);

    auto* lines = new QVBoxLayout(m_texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    QFont caption = m_summary->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_summary->setFont(caption);
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(m_name);
    lines->addWidget(m_summary);
    row->addWidget(m_texts, 1);

    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Project name"));
    m_field->hide();
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    // The draft is read before the row leaves rename mode, and onRename runs only after that, so
    // the callback finds a row that is no longer renaming.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        const QString draft = m_field->text();
        stopRenaming();
        if (m_actions.onRename)
            m_actions.onRename(draft);
    });
    showProject();
}

void ProjectRow::setProject(const ProjectDocument& project, bool isCurrent)
{
    // Equal data skips the repaint; either way m_field is left alone, which keeps a rename in
    // progress and what was typed.
    if (project == m_project && isCurrent == m_isCurrent)
        return;
    m_project = project;
    m_isCurrent = isCurrent;
    showProject();
}

void ProjectRow::showProject()
{
    const QColor tint = m_isCurrent ? Theme::accent() : palette().color(QPalette::PlaceholderText);
    m_icon->setPixmap(Symbols::icon(m_isCurrent ? QStringLiteral("film.stack.fill") : QStringLiteral("film.stack"), tint)
                          .pixmap(16, 16));
    QFont nameFont = m_name->font();
    nameFont.setWeight(m_isCurrent ? QFont::DemiBold : QFont::Normal);
    m_name->setFont(nameFont);
    m_name->setTitle(m_project.name);
    m_summary->setText(summary(m_project));
    setToolTip(m_isCurrent ? QStringLiteral("The open project. Right-click to rename.")
                           : QStringLiteral("Click to open this project"));
}

QString ProjectRow::nameText() const
{
    return m_name->title();
}

QString ProjectRow::summaryText() const
{
    return m_summary->text();
}

QMenu* ProjectRow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Rename"), this, &ProjectRow::startRenaming);
    menu->addAction(QStringLiteral("Delete"), this, [this] {
        if (m_actions.onDelete)
            m_actions.onDelete();
    });
    return menu;
}

void ProjectRow::startRenaming()
{
    // Always from the project's own name, never from an abandoned draft.
    m_field->setText(m_project.name);
    m_field->selectAll();
    m_isRenaming = true;
    m_texts->hide();
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
}

void ProjectRow::stopRenaming()
{
    m_isRenaming = false;
    m_field->hide();
    m_texts->show();
}

void ProjectRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row, as when the press was dragged away, is passed on and opens
    // nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The open project has nothing to open, and clicks inside a row that is being renamed must not
    // switch projects.
    if (m_isCurrent || m_isRenaming)
        return;
    if (m_actions.onOpen)
        m_actions.onOpen();
}

void ProjectRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup returns at once, so the menu deletes itself when closed instead of piling up under the
    // row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool ProjectRow::eventFilter(QObject* watched, QEvent* event)
{
    // Escape abandons the draft without calling onRename; returning true keeps the key from
    // reaching the field.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopRenaming();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
