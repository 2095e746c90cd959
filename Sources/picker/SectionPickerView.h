#pragma once

#include "picker/SectionPickerModel.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class DownloaderUpdateButton;
class DownloaderUpdater;
class PausedBadge;
class PlayerView;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QStackedLayout;
class QToolButton;
class SectionPickerDeck;

// The whole content of the "New Clip from Link" window: the link bar, the
// viewer that shows what is known of the video in each phase (a prompt, a
// progress line, the failure with a retry and the downloader's update, or the
// preview), and the deck once the details are read. It keeps no state: it
// follows the model, its player and the downloader's keeper.
class SectionPickerView : public QWidget {
    Q_OBJECT
public:
    SectionPickerView(SectionPickerModel* model, DownloaderUpdater* updater, QWidget* parent = nullptr);
    ~SectionPickerView() override;

    // The window's title and the subtitle under it (uploader · length).
    QString title() const;
    QString subtitle() const;
    // The viewer note over frames or a missing preview; empty when none shows.
    QString viewerNote() const;
    // The age line under a stale downloader's update button; empty when fresh.
    QString staleLine() const;

    // The parts, for tests and the window.
    QLineEdit* linkField() const { return m_link; }
    QToolButton* pasteButton() const { return m_paste; }
    QPushButton* loadButton() const { return m_load; }
    QWidget* currentPage() const;
    QWidget* emptyPage() const { return m_emptyPage; }
    QWidget* loadingPage() const { return m_loadingPage; }
    QWidget* failurePage() const { return m_failurePage; }
    QWidget* readyPage() const { return m_readyPage; }
    QLabel* failureMessage() const { return m_failureMessage; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    DownloaderUpdateButton* updateButton() const { return m_update; }
    PlayerView* playerView() const { return m_playerView; }
    PausedBadge* pausedBadge() const { return m_badge; }
    QWidget* frameView() const { return m_frameView; }
    SectionPickerDeck* deck() const { return m_deck; }
    // The video's thumbnail on show when the site offers no preview; null while
    // there is none.
    const QImage& thumbnail() const { return m_thumbnail; }

    // A click on the streaming picture: pause, or play from the selection.
    void togglePlayback();

signals:
    // The title or subtitle changed.
    void titleChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeLinkBar();
    QWidget* makeViewer();
    QWidget* makeEmptyPage();
    QWidget* makeLoadingPage();
    QWidget* makeFailurePage();
    QWidget* makeReadyPage();
    void paste();
    void refresh();
    void refreshFailure();
    void refreshReady();
    void refreshPlaying();
    void fetchThumbnail();
    void placeOverlays();

    QPointer<SectionPickerModel> m_model;
    QPointer<DownloaderUpdater> m_updater;
    QNetworkAccessManager* m_network = nullptr;

    QLineEdit* m_link = nullptr;
    QToolButton* m_paste = nullptr;
    QPushButton* m_load = nullptr;
    QWidget* m_viewer = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_emptyPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failurePage = nullptr;
    QWidget* m_readyPage = nullptr;
    QLabel* m_failureMessage = nullptr;
    QPushButton* m_tryAgain = nullptr;
    DownloaderUpdateButton* m_update = nullptr;
    QLabel* m_stale = nullptr;
    QStackedLayout* m_readyLayouts = nullptr;
    PlayerView* m_playerView = nullptr;
    PausedBadge* m_badge = nullptr;
    QWidget* m_frameView = nullptr;
    QWidget* m_thumbnailView = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_toastOverlay = nullptr;
    QWidget* m_deckDivider = nullptr;
    SectionPickerDeck* m_deck = nullptr;
    QImage m_thumbnail;
    QString m_thumbnailURL;
    SectionPickerModel::Phase m_shownPhase = SectionPickerModel::Phase::enterLink;
};
