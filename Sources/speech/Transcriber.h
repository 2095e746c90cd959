#pragma once

#include "core/captions/CaptionLanguage.h"
#include "core/captions/Transcript.h"
#include "core/common/StorageName.h"
#include "speech/SpeechEngine.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Turns a stretch of a local media file into a transcript on this computer:
// ffmpeg writes the stretch's sound as a WAV file into a scratch folder of its
// own, a speech engine recognises the words, and the folder is removed
// whatever happens. Several transcriptions may run at once.
class Transcriber : public QObject {
    Q_OBJECT
public:
    // Called on the main thread with a status text and an optional fraction from 0 to 1.
    using Progress = std::function<void(const QString& text, std::optional<double> fraction)>;

    struct Options {
        // Where ffmpeg is; the program lookup when unset.
        std::function<std::optional<QString>()> findFfmpeg;
        // The engines in order of preference; PocketSphinx when empty.
        QList<std::shared_ptr<SpeechEngine>> engines;
    };

    static inline const QString scratchPrefix = StorageName::folder + QStringLiteral("-speech-");
    static inline const QString soundFileName = QStringLiteral("speech.wav");

    explicit Transcriber(QObject* parent = nullptr);
    explicit Transcriber(Options options, QObject* parent = nullptr);
    ~Transcriber() override;

    // The words of from … to (source seconds) of the file, in the given
    // BCP-47 language. Fails with TranscriptionError, DownloadError
    // (no ffmpeg) or CancelledError.
    QFuture<Transcript> transcribe(const QString& fileURL, double from, double to, const QString& language,
                                   Progress progress);

    // Ends every running transcription: its ffmpeg ends at once with its
    // process group, the engine stops at its next check, and each finishes
    // with CancelledError.
    void cancel();

    // Removes the scratch folders that listens of ended instances (killed or
    // crashed) left directly in the temporary folder; never a living
    // instance's. Gives the removed folders. Safe off the main thread.
    static QStringList removeLeftovers(const QString& temporaryFolder);

    // The languages this computer can recognise, sorted by name.
    QList<CaptionLanguage> supportedLanguages() const;
    // The user's locale as a BCP-47 identifier; "en-US" for the bare C locale.
    static QString localeLanguage();
    // The language to use when none was chosen: the user's, or the one that serves it.
    QString defaultLanguage() const;

private:
    struct Job;
    std::shared_ptr<SpeechEngine> chosenEngine() const;
    static Transcript run(Job& job);

    Options m_options;
    QList<std::weak_ptr<std::atomic_bool>> m_cancelFlags;
};
