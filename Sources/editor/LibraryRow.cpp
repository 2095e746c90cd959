/*
 * Draws one library clip as a row: thumbnail, title, and a detail line of duration and kind, with
 * a corner grid cell where a pin badge and the add button overlap. The hover state picks which of
 * the two is visible, by opacity, so the row's layout never shifts. setClip compares what the row
 * shows and updates the children only when something differs. showPin creates or deletes the badge
 * to match the pinned flag and then reapplies the hover state.
 */
#include "editor/LibraryRow.h"

#include "library/ClipThumbnail.h"
#include "core/library/TimeFormat.h"
#include "kit/Symbols.h"
#include "kit/TitleLabel.h"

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
    // An opacity effect already on the widget is reused, so repeated hover changes don't stack new
    // effects.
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
    // Anything that is not audio is labelled Video.
    return QStringLiteral("%1 \u00B7 %2")
        .arg(TimeFormat::clock(clip.duration),
             clip.kind == MediaKind::audio ? QStringLiteral("Audio") : QStringLiteral("Video"));
}

LibraryRow::LibraryRow(const MediaClip& clip, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), m_clip(clip), m_thumbnail(new ClipThumbnail(clip, QSize(44, 28), this)),
      m_title(new TitleLabel(clip.title, this)), m_detail(new QLabel(detail(clip), this)), m_corner(new QWidget(this)),
      m_add(new QToolButton(m_corner))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(m_thumbnail);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    QFont caption = m_detail->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_detail->setFont(caption);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);
    row->addLayout(lines, 1);

    // The badge and the add button share one place in the row.
    auto* stack = new QGridLayout(m_corner);
    stack->setContentsMargins(0, 0, 0, 0);
    m_add->setAutoRaise(true);
    m_add->setIcon(Symbols::icon(QStringLiteral("plus.circle.fill"), palette().color(QPalette::PlaceholderText), 16));
    m_add->setToolTip(QStringLiteral("Add to the end of the sequence"));
    stack->addWidget(m_add, 0, 0, Qt::AlignCenter);
    row->addWidget(m_corner);
    // The callback is moved into the lambda and checked before the call, so an empty std::function
    // is allowed.
    connect(m_add, &QToolButton::clicked, this, [onAdd = std::move(onAdd)] {
        if (onAdd)
            onAdd();
    });

    setToolTip(QStringLiteral("Double-click or drag to the timeline to add"));
    showPin();
}

bool LibraryRow::setClip(const MediaClip& clip)
{
    // Pictures compare by cache key, with 0 for a missing thumbnail, so a changed image counts as
    // a change even when the text is equal.
    const auto pictureKey = [](const MediaClip& c) { return c.thumbnail ? c.thumbnail->cacheKey() : 0; };
    const bool same = clip.title == m_clip.title && clip.duration == m_clip.duration && clip.kind == m_clip.kind &&
                      clip.isPinned == m_clip.isPinned && pictureKey(clip) == pictureKey(m_clip);
    // Stored even when nothing shown differs, so clip() reflects the latest data.
    m_clip = clip;
    if (same)
        return false;
    m_thumbnail->setClip(clip);
    m_title->setTitle(clip.title);
    m_detail->setText(detail(clip));
    showPin();
    return true;
}

void LibraryRow::showPin()
{
    if (m_clip.isPinned && !m_pin) {
        m_pin = new QLabel(m_corner);
        m_pin->setPixmap(
            Symbols::icon(QStringLiteral("pin.fill"), palette().color(QPalette::PlaceholderText), 12).pixmap(12, 12));
        m_pin->setAccessibleName(QStringLiteral("Pinned"));
        m_pin->setAlignment(Qt::AlignCenter);
        static_cast<QGridLayout*>(m_corner->layout())->addWidget(m_pin, 0, 0, Qt::AlignCenter);
        // The badge joins the cell after the button and would sit over it; raising the button
        // keeps it on top and clickable.
        m_add->raise();
    } else if (!m_clip.isPinned && m_pin) {
        delete m_pin;
        m_pin = nullptr;
    }
    // Reapplies the current hover state so a new badge starts at the right opacity and the button
    // keeps its own.
    setHovering(m_hovering);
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
