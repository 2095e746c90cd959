/*
 * A button whose own layout lays out an optional icon, the title and a key cap. The child labels
 * let clicks through to the button, and the size comes from that layout.
 */
#include "quickcut/KeyButton.h"

#include "kit/KeyCap.h"
#include "kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

KeyButton::KeyButton(const QString& title, const QString& key, const QString& symbol, int gap, QWidget* parent)
    : QPushButton(parent), m_title(new QLabel(title)), m_key(new KeyCap(key))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(gap);
    if (!symbol.isEmpty()) {
        auto* icon = new QLabel;
        // The icon is tinted with the button's text colour at the time it is built and is not
        // redrawn on palette changes.
        icon->setPixmap(Symbols::icon(symbol, palette().color(QPalette::ButtonText), 14).pixmap(14, 14));
        // Clicks fall through the labels to the button itself.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
    }
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_key->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_title);
    row->addWidget(m_key);
    setAccessibleName(title);
}

QString KeyButton::title() const { return m_title->text(); }

QString KeyButton::key() const { return m_key->text(); }

void KeyButton::setProminent(bool prominent)
{
    setStyleSheet(prominent ? QStringLiteral("KeyButton { background: #0a84ff; border-radius: 6px; }"
                                             "KeyButton:disabled { background: #3a3a3c; }"
                                             "KeyButton QLabel { color: white; }")
                            : QString());
}

QSize KeyButton::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    // Bounding the button's own hint to width 0 keeps only its height. For a layout of 120×20 and
    // a button hint of 80×28, the result is 120×28.
    return content.expandedTo(QPushButton::sizeHint().boundedTo(QSize(0, 1000)));
}
