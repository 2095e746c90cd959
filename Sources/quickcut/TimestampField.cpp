/*
 * Keeps the text apart from the binding until a commit. Typing only sets m_typed. commit() parses
 * the text against the bounds read from m_min and m_max at that moment, stores a valid time, then
 * rewrites the text from the binding. Outside changes rewrite the text only while the field lacks
 * focus, and the first show fills it.
 */
#include "quickcut/TimestampField.h"

#include "core/library/TimeFormat.h"
#include "quickcut/SecondsBinding.h"
#include "core/quickcut/TimeEntry.h"

#include <QFocusEvent>
#include <QKeyEvent>

TimestampField::TimestampField(SecondsBinding* seconds, QWidget* parent) : QLineEdit(parent), m_seconds(seconds)
{
    setFixedWidth(74);
    setPlaceholderText(QStringLiteral("0:00.0"));
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("Type a time such as 1:30 or 90.5, then press Return"));
    setAccessibleName(QStringLiteral("Time"));
    // textEdited fires for user edits, not for setText(), so the flag marks typing alone.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    if (seconds)
        connect(seconds, &SecondsBinding::changed, this, [this] {
            if (!hasFocus())
                showBoundTime();
        });
}

void TimestampField::setMinimum(Bound minSeconds)
{
    m_min = std::move(minSeconds);
}

void TimestampField::setMaximum(Bound maxSeconds)
{
    m_max = std::move(maxSeconds);
}

void TimestampField::setBounds(double minSeconds, double maxSeconds)
{
    m_min = [minSeconds] { return minSeconds; };
    m_max = [maxSeconds] { return maxSeconds; };
}

void TimestampField::commit()
{
    m_typed = false;
    if (!m_seconds)
        return;
    // A text TimeEntry rejects leaves the binding untouched, and showBoundTime() below puts the
    // current time back.
    if (const std::optional<double> value = TimeEntry::committed(text(), m_min(), m_max())) {
        m_seconds->set(*value);
        emit committed(m_seconds->value());
    }
    showBoundTime();
}

void TimestampField::showBoundTime()
{
    setText(m_seconds ? TimeFormat::clock(m_seconds->value(), true) : QString());
}

void TimestampField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        // After Return, m_typed is already false, so the focus-out that follows only refreshes the
        // text.
        clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimestampField::focusOutEvent(QFocusEvent* event)
{
    // Only what the user typed is stored: the rounded text shown after a
    // commit, or a text gone stale while the time moved outside, is not.
    if (m_typed)
        commit();
    else
        showBoundTime();
    QLineEdit::focusOutEvent(event);
}

void TimestampField::showEvent(QShowEvent* event)
{
    // Only the first show fills the text.
    if (!m_shown) {
        m_shown = true;
        showBoundTime();
    }
    QLineEdit::showEvent(event);
}
