#include "editor/LibraryRow.h"

#include "library/ClipThumbnail.h"
#include "library/TimeFormat.h"
#include "shell/kit/Symbols.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hides a widget by its opacity, keeping its place in the row.
void setOpaque(QWidget* widget, bool opaque)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opaque ? 1.0 : 0.0);
}

} // namespace

QString LibraryRow::detail(const MediaClip& clip)
{
    return QStringLiteral("%1 \u00B7 %2")
        .arg(TimeFormat::clock(clip.duration),
             clip.kind == MediaKind::audio ? QStringLiteral("Audio") : QStringLiteral("Video"));
}

LibraryRow::LibraryRow(const MediaClip& clip, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), m_clip(clip), m_add(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(new ClipThumbnail(clip, QSize(44, 28), this));

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* title = new QLabel(clip.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* second = new QLabel(detail(clip), this);
    QFont caption = second->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    second->setFont(caption);
    second->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(title);
    lines->addWidget(second);
    row->addLayout(lines, 1);

    const QColor secondary = palette().color(QPalette::PlaceholderText);
    // The badge and the add button share one place in the row.
    auto* corner = new QWidget(this);
    auto* stack = new QGridLayout(corner);
    stack->setContentsMargins(0, 0, 0, 0);
    if (clip.isPinned) {
        m_pin = new QLabel(corner);
        m_pin->setPixmap(Symbols::icon(QStringLiteral("pin.fill"), secondary, 12).pixmap(12, 12));
        m_pin->setAccessibleName(QStringLiteral("Pinned"));
        m_pin->setAlignment(Qt::AlignCenter);
        stack->addWidget(m_pin, 0, 0, Qt::AlignCenter);
    }
    m_add->setParent(corner);
    m_add->setAutoRaise(true);
    m_add->setIcon(Symbols::icon(QStringLiteral("plus.circle.fill"), secondary, 16));
    m_add->setToolTip(QStringLiteral("Add to the end of the sequence"));
    stack->addWidget(m_add, 0, 0, Qt::AlignCenter);
    row->addWidget(corner);
    connect(m_add, &QToolButton::clicked, this, [onAdd = std::move(onAdd)] {
        if (onAdd)
            onAdd();
    });

    setToolTip(QStringLiteral("Double-click or drag to the timeline to add"));
    setHovering(false);
}

void LibraryRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    if (m_pin)
        setOpaque(m_pin, !hovering);
    setOpaque(m_add, hovering);
}

void LibraryRow::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void LibraryRow::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}
