/*
 * Builds the swearing controls on a shared CaptionStyleBinding. The checkbox and the combo box
 * each copy the binding's current style, change one field and set it back. The binding's changed
 * signal runs refresh, which mirrors the style into the widgets and rewrites the summary. The
 * swear-word count comes from the host through setFound and affects only the summary text.
 */
#include "captions/CaptionCensorRows.h"

#include "captions/CaptionStyleBinding.h"
#include "captions/NoteLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

CaptionCensorRows::CaptionCensorRows(CaptionStyleBinding* style, int found, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_found(found)
    , m_toggle(new QCheckBox(QStringLiteral("Censor swearing"), this))
    , m_textRow(new QWidget(this))
    , m_text(new QComboBox(m_textRow))
    , m_summary(new NoteLabel(QString(), QString(), NoteLabel::secondary(this), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_toggle->setToolTip(QStringLiteral("Cuts the sound while a swear word is said and hides the word in the "
                                        "captions. No bleep, just a moment of quiet."));
    column->addWidget(m_toggle);
    // Writes the whole style back with only this field changed, so the binding's other settings
    // are kept.
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        CaptionStyle style = m_style->value();
        style.censorsSwearing = on;
        m_style->set(style);
    });

    auto* row = new QHBoxLayout(m_textRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("In the captions"), m_textRow));
    m_text->addItem(QStringLiteral("Show as f***"), int(CaptionStyle::CensoredText::starred));
    m_text->addItem(QStringLiteral("Leave the word out"), int(CaptionStyle::CensoredText::removed));
    m_text->setToolTip(QStringLiteral("What the captions show where a swear word was said"));
    m_text->setAccessibleName(QStringLiteral("In the captions"));
    row->addWidget(m_text, 1);
    column->addWidget(m_textRow);
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh, so mirroring
    // the style never writes it back.
    connect(m_text, &QComboBox::activated, this, [this](int index) {
        CaptionStyle style = m_style->value();
        // The item data holds the enum as an int, set when the two items were added above.
        style.censoredText = CaptionStyle::CensoredText(m_text->itemData(index).toInt());
        m_style->set(style);
    });

    m_summary->setSizeDelta(-1);
    column->addWidget(m_summary);
    // refresh runs once now for the initial state and again after every changed signal of the
    // binding.
    connect(m_style, &CaptionStyleBinding::changed, this, &CaptionCensorRows::refresh);
    refresh();
}

void CaptionCensorRows::setFound(int found)
{
    if (m_found == found)
        return;
    m_found = found;
    refresh();
}

CaptionCensorRows::Summary CaptionCensorRows::summary(int found, bool censors)
{
    // For example, found 3 with censors false gives "3 swear words heard here. Turn this on to
    // silence them."; zero or a negative count gives the no-swearing note.
    if (found <= 0)
        return {QStringLiteral("checkmark.circle"), QStringLiteral("No swear words were heard here.")};
    const QString count =
        found == 1 ? QStringLiteral("1 swear word") : QString::number(found) + QStringLiteral(" swear words");
    if (censors)
        return {QStringLiteral("speaker.slash.fill"), count + QStringLiteral(" will be silenced when you save.")};
    return {QStringLiteral("exclamationmark.bubble"),
            count + QStringLiteral(" heard here. Turn this on to silence ")
                + (found == 1 ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(".")};
}

void CaptionCensorRows::refresh()
{
    const CaptionStyle& style = m_style->value();
    {
        // Blocks toggled while mirroring the style, so the handler above doesn't set the style
        // again from inside the binding's own change.
        const QSignalBlocker quiet(m_toggle);
        m_toggle->setChecked(style.censorsSwearing);
    }
    {
        const QSignalBlocker quiet(m_text);
        m_text->setCurrentIndex(m_text->findData(int(style.censoredText)));
    }
    // The replacement choice matters only while censoring is on, so its row is hidden otherwise.
    m_textRow->setVisible(style.censorsSwearing);
    const Summary shown = summary(m_found, style.censorsSwearing);
    m_summary->set(shown.symbol, shown.text, NoteLabel::secondary(this));
}
