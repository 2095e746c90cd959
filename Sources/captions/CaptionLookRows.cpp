/*
 * Builds the caption look panel: the look gallery, then a form of pickers for position, size,
 * spoken-word colour, reveal, animation and words per caption. Each picker copies the binding's
 * current style, changes its one field and writes it back. The binding's changed signal then runs
 * refresh, which sets every picker to match the style with its signals blocked. The enum pickers
 * keep each value as an int in the item data. The position picker keeps string keys instead, and
 * gains a "custom" entry only while the style holds a dragged position.
 */
#include "captions/CaptionLookRows.h"

#include "captions/CaptionLookGallery.h"
#include "captions/CaptionStyleBinding.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using Style = CaptionStyle;

// A picker whose entries stand for values of one field of the style.
template <typename Value>
QComboBox* picker(QWidget* parent, QFormLayout* form, const QString& label, const QString& help,
                  const QList<std::pair<QString, Value>>& choices, CaptionStyleBinding* binding,
                  void (*write)(Style&, Value))
{
    auto* box = new QComboBox(parent);
    for (const auto& [title, value] : choices)
        box->addItem(title, int(value));
    box->setToolTip(help);
    box->setAccessibleName(label);
    form->addRow(label, box);
    // activated fires only on a user's choice, not when refresh sets the index, so syncing the
    // boxes never writes the style back.
    QObject::connect(box, &QComboBox::activated, parent, [box, binding, write](int index) {
        // Starts from the binding's latest value, so the other fields are kept as they are.
        Style style = binding->value();
        // The int in the item data is cast back to the field's type, which relies on each value
        // surviving the int round trip.
        write(style, Value(box->itemData(index).toInt()));
        binding->set(style);
    });
    return box;
}

template <typename Value> void showChoice(QComboBox* box, Value value)
{
    // Blocks the box's signals while its index is set from the style, so its listeners see no
    // change caused by syncing.
    const QSignalBlocker quiet(box);
    // findData gives -1 when the value has no entry, which leaves the box with no current item.
    box->setCurrentIndex(box->findData(int(value)));
}

// The order must follow the Placement enum: positionKey indexes this list by the placement's
// number, and choosingPosition turns a found index back into a placement.
const QStringList positionKeys{QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("lower"),
                               QStringLiteral("bottom")};
const QString custom = QStringLiteral("custom");

} // namespace

CaptionLookRows::CaptionLookRows(CaptionStyleBinding* style, QWidget* parent)
    : QWidget(parent), m_style(style), m_gallery(new CaptionLookGallery(style, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_gallery);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(form);

    m_position = new QComboBox(this);
    for (const QString& title : {QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Lower"),
                                 QStringLiteral("Bottom")})
        m_position->addItem(title, positionKeys[m_position->count()]);
    m_position->setToolTip(QStringLiteral("Or drag the captions up and down on the picture"));
    m_position->setAccessibleName(QStringLiteral("Position"));
    form->addRow(QStringLiteral("Position"), m_position);
    connect(m_position, &QComboBox::activated, this, [this](int index) {
        m_style->set(choosingPosition(m_style->value(), m_position->itemData(index).toString()));
        // Refreshes directly, so the box shows the style's position again after any choice,
        // including "custom", for which choosingPosition returns the style unchanged.
        refresh();
    });

    m_size = picker<Style::Size>(this, form, QStringLiteral("Size"), QString(),
                                 {{QStringLiteral("Small"), Style::Size::small},
                                  {QStringLiteral("Medium"), Style::Size::medium},
                                  {QStringLiteral("Large"), Style::Size::large}},
                                 m_style, [](Style& s, Style::Size v) { s.size = v; });
    m_highlight = picker<Style::Highlight>(this, form, QStringLiteral("Spoken word"),
                                           QStringLiteral("Colours each word as it is spoken"),
                                           {{QStringLiteral("Not highlighted"), Style::Highlight::none},
                                            {QStringLiteral("Yellow"), Style::Highlight::yellow},
                                            {QStringLiteral("Green"), Style::Highlight::green},
                                            {QStringLiteral("Cyan"), Style::Highlight::cyan},
                                            {QStringLiteral("Pink"), Style::Highlight::pink}},
                                           m_style, [](Style& s, Style::Highlight v) { s.highlight = v; });
    m_reveal = picker<Style::Reveal>(
        this, form, QStringLiteral("Words appear"),
        QStringLiteral("As spoken shows each word when it is said, so the viewer cannot read ahead. All at once "
                       "shows the whole caption with its first word."),
        {{QStringLiteral("As spoken"), Style::Reveal::asSpoken},
         {QStringLiteral("All at once"), Style::Reveal::together}},
        m_style, [](Style& s, Style::Reveal v) { s.reveal = v; });
    m_animation = picker<Style::Animation>(
        this, form, QStringLiteral("Animation"),
        QStringLiteral("How words move as they are spoken. Pop springs each word in. Grow makes the spoken word "
                       "bigger. Rise slides each word up into place."),
        {{QStringLiteral("None"), Style::Animation::none},
         {QStringLiteral("Pop"), Style::Animation::pop},
         {QStringLiteral("Grow"), Style::Animation::grow},
         {QStringLiteral("Rise"), Style::Animation::rise}},
        m_style, [](Style& s, Style::Animation v) { s.animation = v; });
    // Zero stands for Automatic, the look's own word count.
    m_words = picker<int>(this, form, QStringLiteral("Words per caption"),
                          QStringLiteral("The most words on screen at once. Automatic suits the style: three for "
                                         "the big capitals, more for the others."),
                          {{QStringLiteral("Automatic"), 0},
                           {QStringLiteral("1"), 1},
                           {QStringLiteral("2"), 2},
                           {QStringLiteral("3"), 3},
                           {QStringLiteral("4"), 4},
                           {QStringLiteral("5"), 5}},
                          m_style, [](Style& s, int v) { s.wordsAtATime = v; });

    connect(m_style, &CaptionStyleBinding::changed, this, &CaptionLookRows::refresh);
    refresh();
}

QString CaptionLookRows::positionKey(const CaptionStyle& style)
{
    // A dragged position outranks the placement band; the band stays in the style but is not
    // shown.
    if (style.customY)
        return custom;
    return positionKeys[int(style.placement)];
}

CaptionStyle CaptionLookRows::choosingPosition(const CaptionStyle& style, const QString& key)
{
    // Example: "lower" is index 2, giving Placement(2) and clearing the dragged position.
    // "custom", or any other unknown key, gives -1 and the style comes back as it was.
    const qsizetype band = positionKeys.indexOf(key);
    if (band < 0)
        return style;
    CaptionStyle chosen = style;
    chosen.placement = CaptionStyle::Placement(band);
    chosen.customY.reset();
    return chosen;
}

void CaptionLookRows::refresh()
{
    const CaptionStyle& style = m_style->value();
    {
        const QSignalBlocker quiet(m_position);
        // The dragged entry exists only while the style holds a dragged position. It is appended
        // at the end and removed once the position is a band again.
        const int dragged = m_position->findData(custom);
        if (style.customY && dragged < 0)
            m_position->addItem(draggedTitle, custom);
        else if (!style.customY && dragged >= 0)
            m_position->removeItem(dragged);
        // Runs after the entry is added or removed, so the lookup finds "custom" whenever the
        // style needs it.
        m_position->setCurrentIndex(m_position->findData(positionKey(style)));
    }
    showChoice(m_size, style.size);
    showChoice(m_highlight, style.highlight);
    showChoice(m_reveal, style.reveal);
    showChoice(m_animation, style.animation);
    // Clamped to the box's range: a count of 7 shows as 5, and a negative one shows as Automatic.
    showChoice(m_words, std::clamp(style.wordsAtATime, 0, 5));
}
