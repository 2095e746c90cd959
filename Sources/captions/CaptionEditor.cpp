/*
 * Shows the controller's word-fixing lines for a fixed selection as a scrolling column of
 * CaptionLineRow widgets. A header note counts the doubtful words, and an empty note shows when no
 * line falls in range. rebuild runs on every transcriptChanged, reusing rows whose line id is
 * unchanged and replacing the rest, so an edit made through one row redraws the sheet from the
 * stored transcript. Rows commit by id: their callbacks look the line up again at commit time and
 * reach the controller only if it still exists.
 */
#include "captions/CaptionEditor.h"

#include "captions/CaptionController.h"
#include "captions/CaptionLineRow.h"
#include "captions/NoteLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

CaptionEditor::CaptionEditor(CaptionController* controller, double inPoint, double outPoint, Seek seek, Done done,
                             QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_inPoint(inPoint)
    , m_outPoint(outPoint)
    , m_seek(std::move(seek))
    , m_doneAction(std::move(done))
{
    setFixedSize(sheetSize);
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Fix Words"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    auto* intro = new QLabel(
        QStringLiteral("Correct anything that was misheard. Click a time to jump there. Clear a line to drop it."),
        this);
    intro->setWordWrap(true);
    QFont callout = intro->font();
    // One point smaller than the default font, but never below 7.
    callout.setPointSizeF(std::max(7.0, callout.pointSizeF() - 1));
    intro->setFont(callout);
    QPalette dim = intro->palette();
    dim.setColor(QPalette::WindowText, NoteLabel::secondary(this));
    intro->setPalette(dim);
    header->addWidget(intro);
    m_doubtful = new NoteLabel(QStringLiteral("exclamationmark.circle.fill"), QString(), NoteLabel::orange(), this);
    m_doubtful->setSizeDelta(-1);
    m_doubtful->setBold(true);
    m_doubtful->setToolTip(QStringLiteral(
        "The app was least sure of these words when it listened. Most mistakes are among them."));
    m_doubtful->setContentsMargins(0, 4, 0, 0);
    header->addWidget(m_doubtful);
    sheet->addLayout(header);
    sheet->addWidget(divider(this));

    m_empty = new QLabel(QStringLiteral("No speech was heard in the selection."), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setPalette(dim);
    sheet->addWidget(m_empty, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_column);
    m_rowsLayout->setContentsMargins(16, 16, 16, 16);
    m_rowsLayout->setSpacing(6);
    // The trailing stretch keeps the rows packed at the top; rebuild inserts rows before it by
    // index.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_column);
    sheet->addWidget(m_scroll, 1);
    sheet->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    footer->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setDefault(true);
    m_done->setAutoDefault(true);
    // The Done callback may be empty, in which case the button does nothing.
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_doneAction)
            m_doneAction();
    });
    footer->addWidget(m_done);
    sheet->addLayout(footer);

    connect(m_controller, &CaptionController::transcriptChanged, this, &CaptionEditor::rebuild);
    rebuild();
}

QString CaptionEditor::doubtfulText(int count)
{
    // Returns empty text for zero or fewer; rebuild hides the note in that case anyway.
    if (count <= 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 word is worth checking. It is marked below.");
    return QStringLiteral("%1 words are worth checking. They are marked below.").arg(count);
}

QList<CaptionLineRow*> CaptionEditor::rows() const
{
    QList<CaptionLineRow*> ordered;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        // The stretch item has no widget, so it is skipped here.
        if (auto* row = qobject_cast<CaptionLineRow*>(m_rowsLayout->itemAt(i)->widget()))
            ordered.append(row);
    }
    return ordered;
}

std::optional<CaptionController::Line> CaptionEditor::current(const QString& id) const
{
    // Recomputes the lines on each call, since an earlier edit can shift word indices and change
    // the range a row was made with.
    for (const CaptionController::Line& line : m_controller->lines(m_inPoint, m_outPoint)) {
        if (line.id() == id)
            return line;
    }
    return std::nullopt;
}

void CaptionEditor::rebuild()
{
    const QList<CaptionController::Line> lines = m_controller->lines(m_inPoint, m_outPoint);
    int doubtful = 0;
    for (const CaptionController::Line& line : lines)
        doubtful += int(line.doubtful.size());
    m_doubtful->set(QStringLiteral("exclamationmark.circle.fill"), doubtfulText(doubtful), NoteLabel::orange());
    m_doubtful->setVisible(doubtful > 0);
    m_empty->setVisible(lines.isEmpty());
    m_scroll->setVisible(!lines.isEmpty());

    // A row whose line is unchanged stays, keeping what is being typed; the
    // others go, and never commit again, since their lines no longer exist.
    QHash<QString, CaptionLineRow*> kept;
    // Taking the kept rows out of m_rows leaves only the rows whose lines are gone.
    for (const CaptionController::Line& line : lines) {
        if (CaptionLineRow* row = m_rows.take(line.id()))
            kept.insert(line.id(), row);
    }
    for (CaptionLineRow* gone : std::as_const(m_rows)) {
        // The row is taken out of the layout and hidden now but deleted later, so a row whose own
        // commit triggered this rebuild isn't destroyed while its signal is still running.
        gone->retire();
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;

    for (int i = 0; i < lines.size(); ++i) {
        const CaptionController::Line& line = lines[i];
        CaptionLineRow* row = m_rows.value(line.id());
        if (!row) {
            row = new CaptionLineRow(
                line, [this](double time) { m_seek(time); },
                [this, id = line.id()] {
                    if (const std::optional<CaptionController::Line> now = current(id))
                        m_controller->confirm(*now);
                },
                [this, id = line.id()](const QString& text) {
                    if (const std::optional<CaptionController::Line> now = current(id))
                        m_controller->replaceLine(*now, text);
                },
                m_column);
            m_rows.insert(line.id(), row);
        } else {
            // After a confirm, the text and range stay the same, so the row is kept and setLine
            // hands it the line with its updated doubtful words.
            row->setLine(line);
        }
        // Removing and then inserting at i puts the rows in the new line order; for example, a
        // kept row that was third moves to first when the two lines before it were dropped.
        m_rowsLayout->removeWidget(row);
        m_rowsLayout->insertWidget(i, row);
        row->show();
    }
}
