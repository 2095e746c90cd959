/*
 * Shows the bound headline over the fitted picture in one of three forms: a white panel, an
 * in-place line edit, or an "Add Headline" button. `shows()` picks the form from the editing flag,
 * the headline's text, editability and the decorations. Every input funnels into `refresh`: video
 * size, the editable flag, decorations, binding changes, resizes and mouse releases. `refresh`
 * places the child widgets, lets only usable parts take the pointer, and repaints. Typing writes
 * the text into the binding on each edit, and dragging the panel writes a clamped position; the
 * binding's signal brings both back here to redraw.
 */
#include "captions/HeadlineLayer.h"

#include "captions/HeadlineBinding.h"
#include "kit/CaptionFont.h"
#include "kit/Symbols.h"
#include "kit/ViewerDecorations.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace {
// Shorter movements are clicks, not drags.
constexpr double minimumDrag = 3;
// The edit field spans this share of the picture width, but never less than `minimumFieldWidth`. A
// 300-point-wide picture gives 258; a 150-point one gives 129, raised to 160.
constexpr double fieldShare = 0.86;
} // namespace

HeadlineLayer::HeadlineLayer(HeadlineBinding* headline, QWidget* parent)
    : QWidget(parent)
    , m_headline(headline)
    , m_field(new QLineEdit(this))
    , m_add(new QToolButton(this))
{
    // Only the panel is painted, so the picture beneath must stay visible everywhere else.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);

    m_field->setPlaceholderText(placeholder);
    m_field->setAlignment(Qt::AlignCenter);
    // Lets `eventFilter` see the field's Escape key and focus loss, which end editing.
    m_field->installEventFilter(this);
    m_field->hide();
    // `textEdited` fires only for the user's typing, not for `setText`, so echoing the binding's
    // value back into the field below cannot loop.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        Headline changed = m_headline->value();
        changed.text = text;
        m_headline->set(changed);
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { setEditing(false); });

    m_add->setText(addTitle);
    m_add->setToolTip(addHelp);
    m_add->setIcon(Symbols::icon(QStringLiteral("textformat"), QColor(255, 255, 255, 230), 12));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setCursor(Qt::ArrowCursor);
    QFont small = m_add->font();
    small.setPointSizeF(11);
    small.setWeight(QFont::Medium);
    m_add->setFont(small);
    m_add->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,230); background: rgba(0,0,0,140);"
                                        " border: 1px solid rgba(255,255,255,89); border-radius: 10px;"
                                        " padding: 4px 9px; }"));
    m_add->hide();
    connect(m_add, &QToolButton::clicked, this, [this] { setEditing(true); });

    // Both typing and dragging come back through here, as do changes made elsewhere to the
    // headline.
    connect(m_headline, &HeadlineBinding::changed, this, [this] {
        // Skipping an identical `setText` keeps the cursor and selection of a user mid-typing,
        // since `setText` would move the cursor to the end.
        if (m_field->text() != m_headline->value().text)
            m_field->setText(m_headline->value().text);
        refresh();
    });
    // Loads the current text before the first `refresh`, which the binding's signal would
    // otherwise not do.
    m_field->setText(m_headline->value().text);
    refresh();
}

void HeadlineLayer::setVideoSize(const QSizeF& size)
{
    if (m_videoSize == size)
        return;
    m_videoSize = size;
    refresh();
}

void HeadlineLayer::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    refresh();
}

void HeadlineLayer::setDecorations(const ViewerDecorations* decorations)
{
    m_decorations = decorations;
    refresh();
}

void HeadlineLayer::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    // `refresh` runs before focusing, so the field is already shown and placed when it takes focus
    // and selects its text for retyping.
    m_editing = editing;
    refresh();
    if (m_editing) {
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
    }
}

HeadlineMetrics HeadlineLayer::metrics() const
{
    return HeadlineMetrics(m_headline->value(), m_videoSize.width(), m_videoSize.height());
}

PictureRect HeadlineLayer::picture() const
{
    return PictureRect(QSizeF(size()), m_videoSize);
}

// Editing wins over everything. A non-empty headline shows its panel. The add button needs
// editability and no decorations hiding guides. Otherwise nothing shows.
HeadlineLayer::Shows HeadlineLayer::shows() const
{
    if (m_editing)
        return Shows::field;
    if (!m_headline->value().isEmpty())
        return Shows::panel;
    if (m_editable && !(m_decorations && m_decorations->hidesGuides()))
        return Shows::addButton;
    return Shows::nothing;
}

QFont HeadlineLayer::panelFont() const
{
    // The frame-pixel font size times the view scale, kept at least 1. For example, a 1920-high
    // frame shown 600 high gives a scale of 0.3125, so a 64-pixel font draws at 20.
    const double pixels = std::max(1.0, picture().scale * metrics().fontSize);
    // Falls back to the default font when the headline's font cannot be loaded; the pixel size is
    // still forced below.
    QFont font = CaptionFont::font(HeadlineMetrics::fontPostScriptName, pixels).value_or(QFont());
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    return font;
}

QRectF HeadlineLayer::panelRect() const
{
    if (shows() != Shows::panel)
        return {};
    const HeadlineMetrics m = metrics();
    const PictureRect pic = picture();
    const QFontMetricsF fm(panelFont());
    double width = 0;
    for (const QString& line : m.lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const double padding = pic.scale * m.padding;
    // The box is the widest line plus padding on both sides, and the line height times the line
    // count plus padding top and bottom. The padding is scaled from frame pixels like the font.
    const QSizeF box(width + 2 * padding, fm.height() * m.lines.size() + 2 * padding);
    const QPointF centre = pic.map(m.centerX, m.centerY);
    // The box is centred on the metrics' centre mapped into this widget.
    return {centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height()};
}

void HeadlineLayer::refresh()
{
    const Shows now = shows();
    const HeadlineMetrics m = metrics();
    const PictureRect pic = picture();
    const QPointF centre = pic.map(m.centerX, m.centerY);

    m_field->setVisible(now == Shows::field);
    if (now == Shows::field) {
        // The field is centred on the headline's position at its size-hint height.
        const double width = std::max(fieldShare * pic.rect.width(), minimumFieldWidth);
        const QSize hint = m_field->sizeHint();
        m_field->setGeometry(int(std::lround(centre.x() - width / 2)), int(std::lround(centre.y() - hint.height() / 2.0)),
                             int(std::lround(width)), hint.height());
    }
    // On a picture narrower than the button the button would be cut off.
    const bool addFits = m_add->sizeHint().width() <= width();
    m_add->setVisible(now == Shows::addButton && addFits);
    if (now == Shows::addButton) {
        const QSize hint = m_add->sizeHint();
        m_add->setGeometry(int(std::lround(centre.x() - hint.width() / 2.0)),
                           int(std::lround(centre.y() - hint.height() / 2.0)), hint.width(), hint.height());
    }

    // Only what the user can use takes the pointer; the rest passes through.
    QRegion hit;
    // The mask also clips painting; the panel is drawn only inside the panel rectangle, so the
    // mask leaves it whole.
    if (now == Shows::field)
        hit += m_field->geometry();
    if (now == Shows::addButton && addFits)
        hit += m_add->geometry();
    const QRectF panel = panelRect();
    if (now == Shows::panel && m_editable)
        hit += panel.toAlignedRect();
    // With nothing usable, the whole layer passes the pointer through to what lies beneath,
    // including the caption layer.
    if (hit.isEmpty()) {
        clearMask();
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setMask(hit);
    }
    // Only a movable panel gets the hand cursor and help text; the cursor closes while a drag is
    // under way.
    if (now == Shows::panel && m_editable) {
        setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        setToolTip(panelHelp);
    } else {
        unsetCursor();
        setToolTip(QString());
    }
    update();
}

void HeadlineLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void HeadlineLayer::paintEvent(QPaintEvent*)
{
    const QRectF panel = panelRect();
    // An empty rectangle means no panel shows, so nothing is painted.
    if (panel.isEmpty())
        return;
    const HeadlineMetrics m = metrics();
    const double padding = picture().scale * m.padding;
    QPainter painter(this);
    painter.fillRect(panel, Qt::white);
    painter.setFont(panelFont());
    painter.setPen(Qt::black);
    const double lineHeight = QFontMetricsF(painter.font()).height();
    for (qsizetype i = 0; i < m.lines.size(); ++i) {
        // Each line gets a row one line-height tall, below the top padding, centred across the
        // panel's width.
        const QRectF row(panel.left(), panel.top() + padding + i * lineHeight, panel.width(), lineHeight);
        painter.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, m.lines[i]);
    }
}

void HeadlineLayer::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses propagate to the parent, so the layer claims only presses on an editable
    // panel.
    if (event->button() != Qt::LeftButton || !m_editable || shows() != Shows::panel) {
        event->ignore();
        return;
    }
    // Anchors the drag in global coordinates, which stay steady while the panel itself moves under
    // the pointer.
    m_pressAt = event->globalPosition();
    m_dragging = false;
    m_dragStart.reset();
}

void HeadlineLayer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !m_editable)
        return;
    const QPointF moved = event->globalPosition() - *m_pressAt;
    // Until the pointer travels 3 points from the press, the gesture may still be a click; once
    // dragging, every move counts.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) < minimumDrag)
        return;
    m_dragging = true;
    const HeadlineMetrics m = metrics();
    // The start is captured once per drag as the centre's fraction of the frame height (for
    // example, 480 of 1920 gives 0.25). A zero height falls back to 0.5.
    if (!m_dragStart)
        m_dragStart = m.height > 0 ? m.centerY / m.height : 0.5;
    Headline changed = m_headline->value();
    // `moved` is the total since the press, so each move sets an absolute position: start plus dy
    // over the picture height, clamped. For example, 0.25 plus 60 over 600 gives 0.35.
    changed.position = picture().dragged(*m_dragStart, moved.y());
    m_headline->set(changed);
}

void HeadlineLayer::mouseReleaseEvent(QMouseEvent*)
{
    // A press released without a drag is a click, and it opens the editor; a finished drag only
    // restores the open-hand cursor.
    const bool clicked = m_pressAt && !m_dragging;
    m_pressAt.reset();
    m_dragging = false;
    m_dragStart.reset();
    if (clicked && m_editable)
        setEditing(true);
    else
        refresh();
}

bool HeadlineLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // Escape is consumed so it goes no further. The text stays as typed, because each edit was
        // already written to the binding.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            setEditing(false);
            return true;
        }
        // Losing focus ends editing, but the event still reaches the field.
        if (event->type() == QEvent::FocusOut)
            setEditing(false);
    }
    return QWidget::eventFilter(watched, event);
}
