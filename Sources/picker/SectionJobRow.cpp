/*
 * Builds and updates one row of the download queue: a state icon, the job's title, an audio or
 * video label, a status text or progress bar, and the buttons that fit the state. The constructor
 * creates the child widgets once and wires each button to a signal that carries the stored job,
 * then hands over to setJob. Every later update goes through setJob, which rewrites every part
 * from the job's state. A failure's message is cut to fit by elideFailure, which setJob and
 * resizeEvent both call. paintEvent draws only a faint rounded background behind the row.
 */
#include "picker/SectionJobRow.h"

#include "picker/PickerText.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

using Kind = SectionJob::State::Kind;
using PickerText::Size;
using PickerText::Tone;

SectionJobRow::SectionJobRow(const SectionJob& job, QWidget* parent)
    : QWidget(parent), m_icon(new QLabel), m_title(PickerText::label(QString(), Size::callout, Tone::primary, true)),
      m_kind(PickerText::label(QString(), Size::caption, Tone::secondary)),
      m_status(PickerText::label(QString(), Size::caption, Tone::secondary)), m_progress(new QProgressBar),
      m_percent(PickerText::label(QString(), Size::caption, Tone::secondary, true)), m_remove(new QToolButton),
      m_quickCut(new QPushButton(QStringLiteral("Quick Cut"))),
      m_addToEditor(new QPushButton(QStringLiteral("Add to Editor")))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    m_icon->setFixedWidth(16);
    m_progress->setMaximumWidth(220);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_status->setMinimumWidth(40);
    // A failure's message is elided to the room it gets, never the reverse.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_remove->setAutoRaise(true);
    m_remove->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), PickerText::colour(Tone::secondary), 14));
    m_remove->setCursor(Qt::PointingHandCursor);
    for (QPushButton* button : {m_quickCut, m_addToEditor})
        button->setFont(PickerText::font(Size::caption, button->font()));
    row->addWidget(m_icon);
    row->addWidget(m_title);
    row->addWidget(m_kind);
    // Status and progress both take stretch 1, but setJob shows exactly one of them: the bar while
    // downloading, the status text otherwise.
    row->addWidget(m_status, 1);
    row->addWidget(m_progress, 1);
    row->addWidget(m_percent);
    row->addStretch(0);
    row->addWidget(m_quickCut);
    row->addWidget(m_addToEditor);
    row->addWidget(m_remove);
    // The lambdas read m_job when clicked, so each signal carries whatever setJob stored last, not
    // the job given to the constructor.
    connect(m_quickCut, &QPushButton::clicked, this, [this] { emit quickCutClicked(m_job); });
    connect(m_addToEditor, &QPushButton::clicked, this, [this] { emit addToEditorClicked(m_job); });
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeClicked(m_job); });
    // Fills every part before the row is first shown.
    setJob(job);
}

QString SectionJobRow::icon(Kind kind)
{
    switch (kind) {
    case Kind::downloading: return QStringLiteral("arrow.down.circle");
    case Kind::ready: return QStringLiteral("checkmark.circle.fill");
    case Kind::failed: return QStringLiteral("exclamationmark.triangle.fill");
    // Waiting breaks out to the shared clock symbol, which is also what any other value gets.
    case Kind::waiting: break;
    }
    return QStringLiteral("clock");
}

QString SectionJobRow::percentText(double fraction)
{
    // Written as a negated comparison so NaN, zero and negatives all give an empty string.
    if (!(fraction > 0))
        return QString();
    // Clamped to 1 and floored, so 0.756 gives "75%" and 1.2 gives "100%".
    return QString::number(int(std::floor(std::min(fraction, 1.0) * 100))) + QLatin1Char('%');
}

void SectionJobRow::setJob(const SectionJob& job)
{
    m_job = job;
    const SectionJob::State& state = job.state;
    // Waiting keeps the secondary text colour; the other three states replace it.
    QColor colour = PickerText::colour(Tone::secondary);
    if (state.kind == Kind::downloading)
        colour = Theme::accent();
    else if (state.kind == Kind::ready)
        colour = Theme::green();
    else if (state.kind == Kind::failed)
        colour = Theme::yellow();
    m_icon->setPixmap(Symbols::icon(icon(state.kind), colour, 16).pixmap(16, 16));

    m_title->setText(job.label());
    m_kind->setText(job.format == OutputFormat::mp3 ? QStringLiteral("Audio") : QStringLiteral("Video"));

    const bool downloading = state.kind == Kind::downloading;
    m_progress->setVisible(downloading);
    m_percent->setVisible(downloading && state.fraction > 0);
    if (downloading) {
        if (state.fraction > 0) {
            // A range of 0…1000 moves the bar in tenths of a percent: 0.4567 rounds to 457.
            m_progress->setRange(0, 1000);
            m_progress->setValue(int(std::round(std::min(state.fraction, 1.0) * 1000)));
        } else {
            m_progress->setRange(0, 0); // no progress reported yet: a moving bar
        }
        // Only set while downloading, since the label is hidden in every other state.
        m_percent->setText(percentText(state.fraction));
    }

    m_status->setVisible(!downloading);
    // Tooltip and tint are reset first, so a row that was failed or ready does not keep the old
    // message or green when it gets a new state.
    m_status->setToolTip(QString());
    PickerText::tint(m_status, PickerText::colour(Tone::secondary));
    switch (state.kind) {
    case Kind::waiting:
        m_status->setText(QStringLiteral("Waiting"));
        m_remove->setToolTip(QStringLiteral("Remove from the queue"));
        break;
    case Kind::downloading: m_remove->setToolTip(QStringLiteral("Cancel this download")); break;
    case Kind::ready:
        m_status->setText(QStringLiteral("Ready"));
        PickerText::tint(m_status, Theme::green());
        break;
    case Kind::failed: {
        m_status->setToolTip(state.message);
        elideFailure();
        m_remove->setToolTip(QStringLiteral("Dismiss"));
        break;
    }
    }
    // The remove button's accessible name follows whichever tooltip the switch left on it.
    m_remove->setAccessibleName(m_remove->toolTip());
    // A ready job offers Quick Cut and Add to Editor instead of remove.
    m_remove->setVisible(state.kind != Kind::ready);
    m_quickCut->setVisible(state.kind == Kind::ready);
    m_addToEditor->setVisible(state.kind == Kind::ready);
}

void SectionJobRow::elideFailure()
{
    // Returns for other states, so a resize never overwrites "Waiting" or "Ready".
    if (m_job.state.kind != Kind::failed)
        return;
    // One line, cut at its end; the whole message shows on pointing at it.
    const QFontMetrics metrics(m_status->font());
    // simplified() folds line breaks and runs of spaces into single spaces; the width floor of 40
    // matches the label's minimum width, so the text is cut to at least that much room.
    m_status->setText(metrics.elidedText(m_job.state.message.simplified(), Qt::ElideRight, std::max(40, m_status->width())));
}

void SectionJobRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Re-elides after each resize so the cut follows the room the label now has.
    elideFailure();
}

void SectionJobRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = PickerText::colour(Tone::primary);
    // The primary text colour at 6% opacity gives a faint tint that suits either theme.
    fill.setAlphaF(0.06F);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, fill);
}
