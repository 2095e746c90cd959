/*
 * A modal sheet for one export job. content() turns a phase into an icon, colour, title, detail,
 * progress and the button texts to show. showPhase applies that result on each phase change the
 * job reports. The four buttons are made once and shown or hidden by their text. press() acts only
 * on visible buttons, asking the model to cancel or finish. The sheet refuses to close until the
 * model's export job is no longer this one; then modelJobChanged closes it as accepted.
 */
#include "editor/ExportSheet.h"

#include "export/ExportJob.h"
#include "kit/FileRevealer.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString exportingSymbol = QStringLiteral("square.and.arrow.up.circle.fill");
const QString cancelText = QStringLiteral("Cancel");
const QString revealText = QStringLiteral("Show in Folder");
const QString doneText = QStringLiteral("Done");
const QString okText = QStringLiteral("OK");

QString exportingTitle(const QString& fileName)
{
    return QStringLiteral("Exporting \u201C%1\u201D").arg(fileName);
}

} // namespace

// Progress is clamped to 0..1 and the percent is floored, so 0.999 reads "99% complete" and 100%
// appears only at 1.0. Done and failed show no progress bar.
ExportSheet::Content ExportSheet::content(const ExportPhase& phase, const QString& fileName)
{
    switch (phase.kind()) {
    case ExportPhase::Kind::idle:
    case ExportPhase::Kind::preparing:
        return {exportingSymbol, Theme::accent(), exportingTitle(fileName), QStringLiteral("Preparing…"), true, 0,
                {cancelText}};
    case ExportPhase::Kind::running: {
        const double progress = std::clamp(phase.progress(), 0.0, 1.0);
        const int percent = static_cast<int>(std::floor(progress * 100));
        return {exportingSymbol, Theme::accent(), exportingTitle(fileName),
                QStringLiteral("%1% complete").arg(percent), true, progress, {cancelText}};
    }
    case ExportPhase::Kind::done:
        return {QStringLiteral("checkmark.circle.fill"), Theme::green(), QStringLiteral("Export Complete"),
                QStringLiteral("\u201C%1\u201D is ready.").arg(fileName), false, 0, {revealText, doneText}};
    case ExportPhase::Kind::failed:
        return {QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), QStringLiteral("Export Failed"),
                phase.message(), false, 0, {okText}};
    }
    // Reached only for a kind outside the switch; it gives an empty Content.
    return {};
}

ExportSheet::ExportSheet(const EditorModel::OpenExport& job, EditorModel* model, QWidget* parent)
    : QDialog(parent), m_job(job), m_model(model), m_icon(new QLabel(this)),
      m_title(new QLabel(this)), m_detail(new QLabel(this)), m_progress(new QProgressBar(this))
{
    setModal(true);
    setWindowTitle(QStringLiteral("Export"));
    // No close button in the title bar: the sheet ends with its own buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    setFixedWidth(width);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    m_icon->setFixedWidth(42);
    m_icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    header->addLayout(texts, 1);
    column->addLayout(header);

    // A range of 0..1000 gives tenths of a percent. showPhase scales and rounds, so 0.4567 becomes
    // 457.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Buttons are identified by their text in both showPhase and press, so the four texts must
    // stay distinct.
    for (const QString& text : {cancelText, revealText, doneText, okText}) {
        auto* button = new QPushButton(text, this);
        // Focus alone never makes a button the default; only showPhase picks it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        m_buttons.append(button);
        connect(button, &QPushButton::clicked, this, [this, text] { press(text); });
    }
    column->addLayout(buttons);

    // Without a job, the sheet stays at the idle look (Preparing, Cancel) and never updates.
    if (m_job.job) {
        connect(m_job.job.get(), &ExportJob::phaseChanged, this, &ExportSheet::showPhase);
        showPhase(m_job.job->phase());
    } else {
        showPhase(ExportPhase::idle());
    }
    if (m_model)
        connect(m_model, &EditorModel::exportJobChanged, this, &ExportSheet::modelJobChanged);
}

void ExportSheet::showPhase(const ExportPhase& phase)
{
    m_phase = phase;
    // The title names the job's destination, while Show in Folder reveals the phase's destination.
    const Content shown = content(phase, QFileInfo(m_job.destination).fileName());
    m_icon->setPixmap(Symbols::icon(shown.symbol, shown.color, 34).pixmap(34, 34));
    m_title->setText(shown.title);

    // A long failure message is cut at four lines.
    const QFontMetrics metrics(m_detail->font());
    m_detail->setText(shown.detail);
    m_detail->setMaximumHeight(metrics.lineSpacing() * detailLines);

    m_progress->setVisible(shown.hasProgress);
    m_progress->setValue(static_cast<int>(std::lround(shown.progress * 1000)));
    for (QPushButton* button : m_buttons) {
        const bool shownButton = shown.buttons.contains(button->text());
        button->setVisible(shownButton);
        // Done or OK becomes the default, so Return finishes. Cancel and Show in Folder never do.
        button->setDefault(shownButton && (button->text() == doneText || button->text() == okText));
    }
    // The width is fixed, so this fits the height to the new texts and buttons.
    adjustSize();
}

QString ExportSheet::titleText() const
{
    return m_title->text();
}

QString ExportSheet::detailText() const
{
    return m_detail->text();
}

bool ExportSheet::progressShown() const
{
    // isHidden is used so the answer holds even while the sheet itself is not shown.
    return !m_progress->isHidden();
}

int ExportSheet::progressValue() const
{
    return m_progress->value();
}

QStringList ExportSheet::buttonTexts() const
{
    QStringList texts;
    for (QPushButton* button : m_buttons)
        if (!button->isHidden())
            texts.append(button->text());
    return texts;
}

// Returns false for a hidden button. Show in Folder leaves the sheet open. Without a model, the
// other buttons do nothing. Done and OK both finish the export.
bool ExportSheet::press(const QString& text)
{
    if (!buttonTexts().contains(text))
        return false;
    if (text == revealText) {
        FileRevealer::reveal(m_phase.destination());
        return true;
    }
    if (!m_model)
        return true;
    if (text == cancelText)
        m_model->cancelExport();
    else
        m_model->finishExport();
    return true;
}

void ExportSheet::reject()
{
    // Escape: the sheet's cancel action while the export runs, nothing after.
    press(cancelText);
}

// Closing from the window system is ignored until modelJobChanged allows it.
void ExportSheet::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

// Stays open while the model still holds this job. Once the job is cleared or replaced, it closes
// as accepted, which emits finished.
void ExportSheet::modelJobChanged()
{
    if (m_model && m_model->exportJob() && *m_model->exportJob() == m_job)
        return;
    m_closing = true;
    done(QDialog::Accepted);
}
