/*
 * Builds a scrolling settings page with three sections: application updates, the downloader and
 * the censoring word lists. The downloader status and its check button follow the updater's
 * signals. Each word-list field writes straight to the preferences on every user edit, and changes
 * to those two keys are written back into the fields, so another view editing them stays in step.
 * Showing the page asks for the downloader's version when it is not yet known.
 */
#include "shell/SettingsView.h"

#include "core/downloads/DownloaderRelease.h"
#include "downloads/DownloaderUpdater.h"
#include "shell/AppUpdater.h"
#include "kit/Preferences.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* explanation(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A titled section: the title in a larger bold font over a rounded box.
QVBoxLayout* addSection(QVBoxLayout* column, const QString& title)
{
    // Returns the rows layout inside the rounded box, not the section, so callers add their rows
    // inside the box under the heading.
    auto* section = new QVBoxLayout;
    section->setSpacing(8);
    auto* heading = new QLabel(title);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    heading->setFont(font);
    section->addWidget(heading);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("settingsBox"));
    // The object-name selector keeps the background and rounding on this frame and off its child
    // widgets.
    box->setStyleSheet(QStringLiteral("#settingsBox { background: rgba(128, 128, 128, 0.12); border-radius: 10px; }"));
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(10);
    rows->setContentsMargins(14, 14, 14, 14);
    section->addWidget(box);
    column->addLayout(section);
    return rows;
}

} // namespace

SettingsView::SettingsView(DownloaderUpdater* updater, AppUpdater* appUpdater, Preferences* preferences,
                           std::function<void()> checkDownloader, QWidget* parent)
    : QScrollArea(parent), m_updater(updater), m_preferences(preferences)
{
    // A resizable widget makes the content follow the viewport's width, so the word-wrapped labels
    // reflow.
    setWidgetResizable(true);
    setMinimumSize(500, 420);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(18);
    column->setContentsMargins(20, 20, 20, 20);

    QVBoxLayout* updates = addSection(column, QStringLiteral("Snapkeel Updates"));
    updates->addWidget(new QLabel(QStringLiteral("Version ") + appUpdater->version()));
    // With no update controller, the page offers no automatic or manual update check and shows the
    // explanation instead.
    if (AppUpdateController* controller = appUpdater->controller()) {
        auto* automatic = new QCheckBox(QStringLiteral("Check for updates automatically"));
        automatic->setChecked(controller->automaticallyChecksForUpdates());
        automatic->setToolTip(QStringLiteral("Look for a new version of Snapkeel once a day and offer to install it"));
        connect(automatic, &QCheckBox::toggled, this, [appUpdater, controller](bool on) {
            // changed is emitted so views bound to the updater, this page's downloader refresh
            // among them, update as well.
            emit appUpdater->changed();
            controller->setAutomaticallyChecksForUpdates(on);
        });
        updates->addWidget(automatic);
        auto* checkNow = new QPushButton(QStringLiteral("Check for Updates Now"));
        checkNow->setToolTip(QStringLiteral("Look for a new version of Snapkeel now"));
        connect(checkNow, &QPushButton::clicked, this, [controller] { controller->checkForUpdates(); });
        updates->addWidget(checkNow, 0, Qt::AlignLeft);
    } else {
        updates->addWidget(explanation(AppUpdater::noSelfUpdateText));
    }

    QVBoxLayout* downloader = addSection(column, QStringLiteral("Downloader"));
    m_status = new QLabel;
    downloader->addWidget(m_status);
    downloader->addWidget(explanation(downloaderExplanation));
    m_checkButton = new QPushButton(QStringLiteral("Check for Update Now"));
    m_checkButton->setToolTip(QStringLiteral("Look for a newer downloader now and offer to install it"));
    connect(m_checkButton, &QPushButton::clicked, this, [checkDownloader] {
        // The check callback may be empty, and the button then does nothing.
        if (checkDownloader)
            checkDownloader();
    });
    downloader->addWidget(m_checkButton, 0, Qt::AlignLeft);

    QVBoxLayout* censoring = addSection(column, QStringLiteral("Censoring"));
    censoring->addWidget(explanation(censorExplanation));
    const auto wordList = [this, censoring](const QString& label, const QString& placeholder, const QString& tip,
                                            const QString& key) {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(4);
        rows->addWidget(new QLabel(label));
        auto* field = new QLineEdit;
        field->setPlaceholderText(placeholder);
        field->setToolTip(tip);
        field->setClearButtonEnabled(false);
        // Each edit stores the field's whole text under its key; textEdited ignores setText, so
        // refreshWordLists does not store it again.
        connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) { m_preferences->setValue(key, text); });
        rows->addWidget(field);
        censoring->addLayout(rows);
        return field;
    };
    m_alsoCensor = wordList(QStringLiteral("Also censor these words"), QStringLiteral("For example: damn, hell"),
                            QStringLiteral("Extra words to silence and hide, on top of the common swear words"),
                            Preferences::censorExtra);
    m_neverCensor = wordList(QStringLiteral("Never censor these words"),
                             QStringLiteral("For example: a name it mistakes for swearing"),
                             QStringLiteral("Words to leave alone even though they are on the list"),
                             Preferences::censorAllowed);
    column->addStretch(1);
    setWidget(content);

    connect(updater, &DownloaderUpdater::stateChanged, this, &SettingsView::refreshDownloader);
    connect(updater, &DownloaderUpdater::currentVersionChanged, this, &SettingsView::refreshDownloader);
    connect(appUpdater, &AppUpdater::changed, this, &SettingsView::refreshDownloader);
    connect(preferences, &Preferences::changed, this, [this](const QString& key) {
        // Only the two word-list keys matter here; changes to other preferences leave the fields
        // alone.
        if (key == Preferences::censorExtra || key == Preferences::censorAllowed)
            refreshWordLists();
    });
    // Both run once so the page is right before any signal arrives.
    refreshDownloader();
    refreshWordLists();
}

QString SettingsView::downloaderStatus(const std::optional<QString>& version, const QDateTime& now)
{
    // With no version: "Version not known yet". With a version but no derived age: "Version" and
    // the version alone. Otherwise the age follows, with 1 giving "1 day old" and 12 giving "12
    // days old".
    if (!version)
        return QStringLiteral("Version not known yet");
    const std::optional<qint64> age = DownloaderRelease::ageInDays(*version, now);
    if (!age)
        return QStringLiteral("Version ") + *version;
    return QStringLiteral("Version ") + *version + QStringLiteral(", ") +
           (*age == 1 ? QStringLiteral("1 day") : QString::number(*age) + QStringLiteral(" days")) +
           QStringLiteral(" old");
}

void SettingsView::refreshDownloader()
{
    m_status->setText(downloaderStatus(m_updater->currentVersion(), QDateTime::currentDateTimeUtc()));
    const auto kind = m_updater->state().kind;
    // The button is off while a check or an install runs and on in every other state.
    m_checkButton->setEnabled(kind != DownloaderUpdater::State::Kind::checking &&
                              kind != DownloaderUpdater::State::Kind::installing);
}

void SettingsView::refreshWordLists()
{
    // Only stored text that differs is put back, so the cursor stays put while typing.
    const QString extra = m_preferences->text(Preferences::censorExtra);
    if (m_alsoCensor->text() != extra)
        m_alsoCensor->setText(extra);
    const QString allowed = m_preferences->text(Preferences::censorAllowed);
    if (m_neverCensor->text() != allowed)
        m_neverCensor->setText(allowed);
}

void SettingsView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Each showing asks again while no version is known, so a page opened before the first lookup
    // finished fills in later through currentVersionChanged.
    if (!m_updater->currentVersion())
        m_updater->refreshCurrentVersion();
}
