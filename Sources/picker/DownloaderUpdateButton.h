#pragma once

#include <QPointer>
#include <QWidget>

class DownloaderUpdater;
class QLabel;
class QPushButton;

// Offers to bring the downloader up to date from the picker: it checks for a
// newer release, offers to install the one found, and follows the updater's
// state. A failed check or install shows its message under the button, so the
// user learns why before trying again. All state lives in the updater.
class DownloaderUpdateButton : public QWidget {
    Q_OBJECT
public:
    explicit DownloaderUpdateButton(DownloaderUpdater* updater, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    // The failure message line; hidden unless the updater failed.
    QLabel* failureLabel() const { return m_failure; }

private:
    void refresh();
    void press();

    QPointer<DownloaderUpdater> m_updater;
    QPushButton* m_button;
    QLabel* m_failure;
};
