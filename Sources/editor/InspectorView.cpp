/*
 * Hosts the sequence and clip inspectors as two pages of a stack, each in its own scroll area that
 * scrolls only vertically. choose makes the clip page current while the model has a selected
 * source, otherwise the sequence page. It runs on construction and whenever the timeline's clips
 * or selection or the library's clips change. minimumSizeHint widens the column to fit the wider
 * page plus a scroll bar, with setLeastWidth as a floor.
 */
#include "editor/InspectorView.h"

#include "editor/ClipInspector.h"
#include "editor/EditorModel.h"
#include "editor/SequenceInspector.h"
#include "library/ClipLibrary.h"
#include "sequence/TimelineModel.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    // Resizable so the content follows the area's width; with the horizontal bar off, only
    // vertical scrolling remains.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace

InspectorView::InspectorView(EditorModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_pages(new QStackedWidget(this)),
      m_sequence(new SequenceInspector(model)), m_clip(new ClipInspector(model))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_sequencePage = scrolling(m_sequence, m_pages);
    m_clipPage = scrolling(m_clip, m_pages);
    m_pages->addWidget(m_sequencePage);
    m_pages->addWidget(m_clipPage);
    // Without a model, or without a timeline or library, nothing triggers choose again and the
    // sequence page stays shown.
    if (model) {
        const EditorServices& services = model->services();
        if (services.timeline) {
            connect(services.timeline, &TimelineModel::clipsChanged, this, &InspectorView::choose);
            connect(services.timeline, &TimelineModel::selectedIDChanged, this, &InspectorView::choose);
        }
        if (services.library)
            connect(services.library, &ClipLibrary::clipsChanged, this, &InspectorView::choose);
    }
    choose();
}

void InspectorView::choose()
{
    // A piece whose source left the library has no clip sections to show.
    const bool clip = m_model && m_model->selectedSource().has_value();
    QWidget* page = clip ? static_cast<QWidget*>(m_clipPage) : m_sequencePage;
    // Returns early when the page is already current, so the clip page is refreshed only on
    // switching to it.
    if (m_pages->currentWidget() == page)
        return;
    if (clip)
        m_clip->refresh();
    m_pages->setCurrentWidget(page);
}

QSize InspectorView::minimumSizeHint() const
{
    int content = 0;
    for (const QScrollArea* page : {m_sequencePage, m_clipPage})
        content = std::max(content, page->widget()->minimumSizeHint().width());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The wider page's minimum width plus the scroll bar's extent and 2 pixels, never below
    // m_leastWidth; pages at 260 and 300 with a 15-pixel bar give 317.
    return QSize(std::max(m_leastWidth, content + bar + 2), QWidget::minimumSizeHint().height());
}

void InspectorView::setLeastWidth(int width)
{
    m_leastWidth = width;
    // Lets the enclosing layout query minimumSizeHint again with the new floor.
    updateGeometry();
}

bool InspectorView::showsClip() const
{
    return m_pages->currentWidget() == m_clipPage;
}
