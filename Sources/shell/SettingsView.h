#pragma once

#include <QDateTime>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

class AppUpdater;
class DownloaderUpdater;
class Preferences;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings window's content in one scrolling column: the application's
// version, the downloader's state with its check button, and the two censor
// word lists, stored as the user types.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    SettingsView(DownloaderUpdater* updater, AppUpdater* appUpdater, Preferences* preferences,
                 std::function<void()> checkDownloader, QWidget* parent = nullptr);

    // "Version not known yet", "Version 2024.03.10, 12 days old", "Version x".
    static QString downloaderStatus(const std::optional<QString>& version, const QDateTime& now);

    static inline const QString downloaderExplanation = QStringLiteral(
        "This is the part of Snapkeel that fetches video from a link. Video sites change often, so it is "
        "checked for updates each time Snapkeel opens.");
    static inline const QString censorExplanation = QStringLiteral(
        "Censor Swearing, in a clip\u2019s Captions settings, cuts the sound over swear words and hides them in "
        "the captions. It knows the common ones. Change what it catches here, with commas between words.");

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshDownloader();
    void refreshWordLists();

    DownloaderUpdater* m_updater;
    Preferences* m_preferences;
    QLabel* m_status;
    QPushButton* m_checkButton;
    QLineEdit* m_alsoCensor;
    QLineEdit* m_neverCensor;
};
