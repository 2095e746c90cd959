#include "kit/SegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QToolButton>

namespace {

constexpr double cornerRadius = 5;

// One segment, drawn here rather than by the style: the styles tell a checked
// tool button from the others by a shade or two, which on the dark windows
// is all but invisible. The chosen segment is filled with the palette's
// highlight and its title set in the highlighted text colour.
class Segment : public QToolButton {
public:
    explicit Segment(QWidget* parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOption option;
        option.initFrom(this);
        const QPalette& colours = option.palette;
        const bool chosen = isChecked();
        const bool hovered = option.state & QStyle::State_MouseOver;

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole control's rounded outline, cut to this segment, so the
        // outer ends are round and the joins square.
        QRect segments;
        for (const QObject* child : parentWidget()->children())
            if (const auto* segment = qobject_cast<const QToolButton*>(child))
                segments |= segment->geometry();
        const QRectF whole = QRectF(segments.translated(-pos())).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(whole, cornerRadius, cornerRadius);
        painter.setClipRect(rect());

        QColor fill = chosen ? colours.color(QPalette::Highlight) : colours.color(QPalette::Button);
        if (isDown())
            fill = fill.darker(115);
        else if (hovered && !chosen)
            fill = fill.lightness() < 128 ? fill.lighter(125) : fill.darker(106);
        painter.fillPath(outline, fill);

        QColor edge = colours.color(QPalette::ButtonText);
        edge.setAlphaF(0.25f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        // The join with the segment before this one.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (pos().x() > segments.left())
            painter.drawLine(QPointF(0, 0), QPointF(0, height()));
        else if (pos().y() > segments.top())
            painter.drawLine(QPointF(0, 0), QPointF(width(), 0));

        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor ring = chosen ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Highlight);
            painter.setPen(QPen(ring, 1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
        }

        painter.setPen(chosen ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_titles(titles), m_group(new QButtonGroup(this))
{
    setAccessibleName(label);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new Segment(this);
        button->setText(titles.at(i));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
}

int SegmentedControl::currentIndex() const
{
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

void SegmentedControl::setVertical(bool vertical)
{
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QAbstractButton* button : m_group->buttons())
        button->setSizePolicy(vertical ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}
