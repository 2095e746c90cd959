/*
 * A clickable row built on QAbstractButton: an optional leading widget, a title with an optional
 * smaller subtitle, and an optional trailing widget, side by side. Every child is made transparent
 * to the mouse, so each press reaches the row, whose clicked signal runs the action. Enter and
 * leave events switch a hover flag that decides whether paintEvent draws the rounded highlight.
 * The labels never widen the row; after each resize the texts are cut to whatever width the labels
 * were given.
 */
#include "kit/MenuRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

MenuRow::MenuRow(const QString& title, const std::optional<QString>& subtitle, std::function<void()> action,
                 QWidget* leading, QWidget* trailing, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_action(std::move(action))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(8);
    if (leading) {
        // Transparent to the mouse, so a press on this widget counts as a click on the row.
        leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(title);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored width: the title's length does not stretch the row, and elideTexts shortens the text
    // to the width the label gets.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_titleLabel);
    if (subtitle) {
        m_subtitleLabel = new QLabel(*subtitle);
        m_subtitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont caption = m_subtitleLabel->font();
        // 85% of the row's font: a 10-point title gets an 8.5-point subtitle.
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        m_subtitleLabel->setFont(caption);
        m_subtitleLabel->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(m_subtitleLabel);
    }
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (trailing) {
        trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The trailing widget takes the subtitle's muted colour.
        trailing->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    // An empty action makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

QSize MenuRow::sizeHint() const
{
    QSize hint = layout()->sizeHint();
    return hint;
}

void MenuRow::paintEvent(QPaintEvent*)
{
    // Not hovered: nothing is painted, and whatever lies beneath shows through.
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor primary = palette().color(QPalette::WindowText);
    primary.setAlphaF(0.10f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, primary);
}

void MenuRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuRow::resizeEvent(QResizeEvent* event)
{
    // The layout has already given the labels their new widths when this runs, so the elision
    // below fits the new size.
    QAbstractButton::resizeEvent(event);
    elideTexts();
}

void MenuRow::elideTexts()
{
    // One line each, cut at the end when the row is too narrow.
    const auto fit = [](QLabel* label, const QString& text) {
        if (label)
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, label->width())));
    };
    fit(m_titleLabel, m_title);
    // Without a subtitle there is no subtitle label to fit.
    if (m_subtitle)
        fit(m_subtitleLabel, *m_subtitle);
}
