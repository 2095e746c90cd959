#pragma once

#include "core/downloads/DownloadState.h"
#include "core/downloads/OutputFormat.h"
#include "core/downloads/SectionRequest.h"
#include "core/downloads/VideoDetails.h"
#include "kit/BinaryManager.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChildProcess;
class QLockFile;
class RetryClock;
struct ProcessResult;

// Drives yt-dlp, one job at a time: a link's details, or a whole video or a
// section downloaded into a scratch folder of its own, with retries. Main
// thread; a cancelled job ends in CancelledError. The caller moves the file
// away and then calls cleanupTempDir() (after a failure or cancel too), so no
// scratch folder outlives its job.
class DownloadEngine : public QObject {
    Q_OBJECT
public:
    struct Services {
        // Waits between attempts; the real timer when empty.
        std::shared_ptr<RetryClock> clock;
        // Finds yt-dlp and ffmpeg; BinaryManager::path when empty.
        std::function<std::optional<QString>(BinaryManager::Binary)> findProgram;
    };

    explicit DownloadEngine(QObject* parent = nullptr);
    explicit DownloadEngine(Services services, QObject* parent = nullptr);
    // Ends a running job with its whole process group and removes the
    // scratch folder.
    ~DownloadEngine() override;

    DownloadState state() const { return m_state; }
    std::optional<QString> downloadedFilePath() const { return m_downloadedFilePath; }
    // The scratch folder of the latest download, empty when none.
    QString tempDir() const { return m_currentTempDir; }

    // The path of the downloaded file. Throws DownloadError, CancelledError or
    // a file-system DownloadError through the future.
    QFuture<QString> download(const QString& url, OutputFormat format,
                              std::optional<SectionRequest> section = std::nullopt,
                              std::optional<double> videoDuration = std::nullopt);
    QFuture<VideoDetails> fetchDetails(const QString& url);

    void cancel();
    void cleanupTempDir();

    // Removes the scratch folders that downloads of ended instances (killed
    // or crashed) left directly in the temporary folder; never a living
    // instance's. Gives the removed folders. Safe off the main thread.
    static QStringList removeLeftovers(const QString& temporaryFolder);

    // The yt-dlp arguments of a download into the given folder.
    static QStringList downloadArguments(const QString& url, OutputFormat format,
                                         const std::optional<SectionRequest>& section,
                                         std::optional<double> videoDuration, const QString& ffmpegPath,
                                         const QString& folder);

    // The file in the scratch folder where yt-dlp records the final path.
    static QString pathRecordName();

signals:
    void stateChanged(const DownloadState& state);
    void downloadedFilePathChanged(const std::optional<QString>& path);
    // A run of yt-dlp begins (attempt from 1); for logs and tests.
    void attemptStarted(int attempt);

private:
    struct DownloadJob;
    struct DetailsJob;
    struct RunOutcome;

    void setState(const DownloadState& state);
    void setDownloadedFilePath(const std::optional<QString>& path);
    std::optional<QString> findProgram(BinaryManager::Binary binary) const;

    void runAttempt(const std::shared_ptr<DownloadJob>& job);
    void attemptEnded(const std::shared_ptr<DownloadJob>& job, const RunOutcome& outcome);
    void checkFile(const std::shared_ptr<DownloadJob>& job, const QStringList& tail);
    void attemptFailed(const std::shared_ptr<DownloadJob>& job, const QStringList& lines, const QString& fileProblem);
    void finishDownload(const std::shared_ptr<DownloadJob>& job, const QString& path);
    template <typename Error> void failDownload(const std::shared_ptr<DownloadJob>& job, const Error& error);
    void cancelDownload(const std::shared_ptr<DownloadJob>& job);

    void detailsRunEnded(const std::shared_ptr<DetailsJob>& job, const ProcessResult& result);
    void detailsReady(const std::shared_ptr<DetailsJob>& job);
    template <typename Error> void failDetails(const std::shared_ptr<DetailsJob>& job, const Error& error);

    // Starts a program as the current process; `lineHandler` gets every line
    // of both output channels, `done` the result once it ended.
    ChildProcess* startProcess(const QString& program, const QStringList& arguments,
                               std::function<void(const QString&)> lineHandler,
                               std::function<void(const ProcessResult&)> done, int timeoutMilliseconds = 0);
    void releaseProcess(ChildProcess* process);

    Services m_services;
    DownloadState m_state;
    std::optional<QString> m_downloadedFilePath;
    ChildProcess* m_currentProcess = nullptr;
    bool m_cancelRequested = false;
    QString m_currentTempDir;
    // Held while the folder is this instance's (see ScratchFolders).
    std::unique_ptr<QLockFile> m_currentTempDirLock;
    std::shared_ptr<DownloadJob> m_download;
    std::shared_ptr<DetailsJob> m_details;
};
