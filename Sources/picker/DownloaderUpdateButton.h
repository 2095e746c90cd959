#pragma once

#include <QPointer>
#include <QWidget>

class DownloaderUpdater;
class QLabel;
class QPushButton;

// Offers to bring the downloader up to date from the picker: it checks for a
// newer release, offers to install the one found, and follows the updater's
// state. A check or install started here that fails shows its message under
// the button, so the user learns why before trying again; a failure of one
// started elsewhere (the check at launch) is not this page's news. All other
// state lives in the updater.
class DownloaderUpdateButton : public QWidget {
    Q_OBJECT
public:
    explicit DownloaderUpdateButton(DownloaderUpdater* updater, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    // The failure message line; hidden unless a press of this button failed.
    QLabel* failureLabel() const { return m_failure; }

private:
    void refresh();
    void press();

    QPointer<DownloaderUpdater> m_updater;
    QPushButton* m_button;
    QLabel* m_failure;
    // Whether the updater's current work, or its last result, answers a press here.
    bool m_asked = false;
};
