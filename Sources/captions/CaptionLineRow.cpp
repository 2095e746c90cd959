/*
 * Builds one editable transcript line: a time button that seeks, a line edit holding the words,
 * and a row that appears only when some words are doubtful, naming them beside Looks Right and
 * Listen. Every outside effect goes through the three callbacks passed in: seek with the line's
 * start, confirm, and commit with the typed text. An event filter on the field commits the text
 * when focus leaves or on Return or Enter. After retire(), no further commits happen.
 */
#include "captions/CaptionLineRow.h"

#include "captions/NoteLabel.h"
#include "core/library/TimeFormat.h"
#include "kit/Symbols.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int timeWidth = 64;
// The 64 of the time button plus the top row's spacing of 8, so the check row starts where the
// text field does.
constexpr int checkIndent = 72;
} // namespace

CaptionLineRow::CaptionLineRow(CaptionController::Line line, Seek seek, Confirm confirm, Commit commit,
                               QWidget* parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_seek(std::move(seek))
    , m_confirm(std::move(confirm))
    , m_commit(std::move(commit))
    , m_time(new QToolButton(this))
    , m_field(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // TimeFormat::clock renders the line's start time as the button label.
    m_time->setText(TimeFormat::clock(m_line.start, true));
    m_time->setAutoRaise(true);
    m_time->setToolTip(QStringLiteral("Jump to this line"));
    // The system fonts set digits at one width, so the times line up.
    QFont digits = font();
    // One point smaller than the row font, but not below 7.
    digits.setPointSizeF(std::max(7.0, digits.pointSizeF() - 1));
    m_time->setFont(digits);
    m_time->setFixedWidth(timeWidth);
    // Left-aligned so the times form a straight column.
    m_time->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 0; }"));
    connect(m_time, &QToolButton::clicked, this, [this] { m_seek(m_line.start); });
    top->addWidget(m_time);

    // A line whose text is cleared shows Removed in grey.
    m_field->setPlaceholderText(QStringLiteral("Removed"));
    m_field->setText(m_line.text);
    // The row filters the field's events, which lets it commit on focus loss and swallow Return.
    m_field->installEventFilter(this);
    top->addWidget(m_field, 1);
    column->addLayout(top);

    m_checkRow = new QWidget(this);
    auto* check = new QHBoxLayout(m_checkRow);
    check->setContentsMargins(checkIndent, 0, 0, 0);
    check->setSpacing(8);
    // The text is filled in by setLine, which the constructor calls at its end.
    m_check = new NoteLabel(QStringLiteral("exclamationmark.circle.fill"), QString(), NoteLabel::orange(), m_checkRow);
    m_check->setWraps(false);
    m_check->setSizeDelta(-2);
    m_check->setBold(true);
    check->addWidget(m_check);
    m_looksRight = new QPushButton(QStringLiteral("Looks Right"), m_checkRow);
    m_looksRight->setToolTip(QStringLiteral("Keep this line as it is and stop pointing it out"));
    // Not auto-default, so neither button becomes the default that Return presses while it has
    // focus.
    m_looksRight->setAutoDefault(false);
    connect(m_looksRight, &QPushButton::clicked, this, [this] { m_confirm(); });
    check->addWidget(m_looksRight);
    m_listen = new QPushButton(Symbols::icon(QStringLiteral("play.fill"), palette().color(QPalette::ButtonText)),
                               QStringLiteral("Listen"), m_checkRow);
    m_listen->setToolTip(QStringLiteral("Jump to this line so you can hear it"));
    m_listen->setAutoDefault(false);
    connect(m_listen, &QPushButton::clicked, this, [this] { m_seek(m_line.start); });
    check->addWidget(m_listen);
    check->addStretch(1);
    column->addWidget(m_checkRow);
    // Fills the note and sets the check row's visibility for the starting line.
    setLine(m_line);
}

// Each word is wrapped in curly quotes and the words are joined with commas. For example, the
// words teh and Kait give Check: “teh”, “Kait”.
QString CaptionLineRow::checkText(const QStringList& doubtful)
{
    QStringList quoted;
    for (const QString& word : doubtful)
        quoted.append(QStringLiteral("\u201C") + word + QStringLiteral("\u201D"));
    return QStringLiteral("Check: ") + quoted.join(QStringLiteral(", "));
}

// Replaces only the stored line and its note. The field's text is untouched, so typing in progress
// survives a Looks Right.
void CaptionLineRow::setLine(const CaptionController::Line& line)
{
    m_line = line;
    m_check->set(QStringLiteral("exclamationmark.circle.fill"), checkText(m_line.doubtful), NoteLabel::orange());
    m_checkRow->setVisible(!m_line.doubtful.isEmpty());
}

bool CaptionLineRow::isPointedOut() const
{
    // isHidden rather than isVisible, so the answer holds even while the row's window is not on
    // screen.
    return !m_checkRow->isHidden();
}

void CaptionLineRow::retire()
{
    m_retired = true;
}

void CaptionLineRow::commitTyped()
{
    // Once retired, the row drops edits, so later focus changes cannot write into a line it no
    // longer stands for.
    if (!m_retired)
        m_commit(m_field->text());
}

bool CaptionLineRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    // Focus loss commits but is not consumed, so the field still handles it normally.
    if (event->type() == QEvent::FocusOut)
        commitTyped();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return stores this line only; it must not reach the sheet's
            // default button and close the sheet.
            commitTyped();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
