/*
 * Shows a button and a hidden failure line that mirror the downloader updater's state. refresh
 * maps each state to a title, enabled flag and tooltip, and runs on every stateChanged and after
 * each press. press starts an install when a release is available, or a check when the updater is
 * idle or failed. m_asked remembers that the current work came from this button, so only those
 * failures show their text. The updater is held by QPointer; when it is absent or destroyed,
 * refresh treats the state as idle and disables the button.
 */
#include "picker/DownloaderUpdateButton.h"

#include "downloads/DownloaderUpdater.h"
#include "picker/PickerText.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Kind = DownloaderUpdater::State::Kind;

DownloaderUpdateButton::DownloaderUpdateButton(DownloaderUpdater* updater, QWidget* parent)
    : QWidget(parent), m_updater(updater), m_button(new QPushButton),
      m_failure(PickerText::label(QString(), PickerText::Size::caption, PickerText::Tone::secondary))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    m_failure->setWordWrap(true);
    m_failure->setFixedWidth(300);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_failure, 0, Qt::AlignHCenter);
    connect(m_button, &QPushButton::clicked, this, &DownloaderUpdateButton::press);
    if (updater)
        connect(updater, &DownloaderUpdater::stateChanged, this, &DownloaderUpdateButton::refresh);
    refresh();
}

void DownloaderUpdateButton::refresh()
{
    // A missing updater shows as idle, and the enabled test below then disables the button.
    const DownloaderUpdater::State state = m_updater ? m_updater->state() : DownloaderUpdater::State::idle();
    QString title = QStringLiteral("Check for Downloader Update");
    bool enabled = true;
    QString help;
    // Idle and failed keep the default title and stay enabled, so the user can check again.
    switch (state.kind) {
    case Kind::idle:
    case Kind::failed: break;
    case Kind::checking:
        title = QStringLiteral("Checking\u2026");
        enabled = false;
        break;
    case Kind::upToDate:
        title = QStringLiteral("Downloader Is Up to Date");
        enabled = false;
        break;
    case Kind::available:
        title = QStringLiteral("Download Version ") + (state.release ? state.release->version : QString());
        help = QStringLiteral("Fetches the official build from the yt-dlp project on GitHub and verifies its checksum");
        break;
    case Kind::installing:
        title = QStringLiteral("Installing ") + state.text + QStringLiteral("\u2026");
        enabled = false;
        break;
    case Kind::installed:
        title = QStringLiteral("Updated to ") + state.text;
        enabled = false;
        break;
    }
    m_button->setText(title);
    // The button is enabled only when the state allows it and an updater exists.
    m_button->setEnabled(enabled && m_updater);
    m_button->setToolTip(help);
    // A check or install started elsewhere takes over what a press here asked.
    if (state.kind != Kind::checking && state.kind != Kind::installing && state.kind != Kind::failed)
        m_asked = false;
    // A failure with empty text keeps the line hidden as well.
    const bool failed = m_asked && state.kind == Kind::failed && !state.text.isEmpty();
    m_failure->setText(failed ? state.text : QString());
    m_failure->setVisible(failed);
}

void DownloaderUpdateButton::press()
{
    if (!m_updater)
        return;
    const DownloaderUpdater::State state = m_updater->state();
    // The updater moves its own state; nothing here waits for it.
    m_asked = true;
    // In any other state the press only marks the flag; the button is disabled in most of them
    // anyway.
    if (state.kind == Kind::available && state.release)
        m_updater->install(*state.release);
    else if (state.kind == Kind::idle || state.kind == Kind::failed)
        m_updater->check();
    refresh();
}
