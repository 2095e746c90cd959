#include "editor/EditorView.h"

#include "editor/EditorModel.h"
#include "editor/SequenceTimeline.h"
#include "editor/TransportBar.h"
#include "library/PlayerView.h"

#include <QFrame>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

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

EditorView::EditorView(EditorModel* model, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_columns = new QSplitter(Qt::Horizontal, this);
    m_columns->setChildrenCollapsible(false);
    layout->addWidget(m_columns);

    m_centre = new QWidget(m_columns);
    auto* stack = new QVBoxLayout(m_centre);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_viewer = new PlayerView(m_centre);
    m_viewer->setPlayer(model ? model->player() : nullptr);
    m_transport = new TransportBar(model, m_centre);
    m_timeline = new SequenceTimeline(model, m_centre);
    m_timeline->setFixedHeight(timelineHeight);
    stack->addWidget(m_viewer, 1);
    stack->addWidget(divider(m_centre));
    stack->addWidget(m_transport);
    stack->addWidget(divider(m_centre));
    stack->addWidget(m_timeline);
    m_columns->addWidget(m_centre);
    m_columns->setStretchFactor(0, 1);
}
