#pragma once

#include "core/captions/Transcript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A speech recogniser on this computer, as the transcriber uses it. A
// stronger engine can take PocketSphinx's place by implementing this.
class SpeechEngine {
public:
    // A status text and an optional fraction from 0 to 1.
    using Report = std::function<void(const QString& text, std::optional<double> fraction)>;
    using CancelCheck = std::function<bool()>;

    virtual ~SpeechEngine() = default;

    // What transcripts store as their engine.
    virtual QString engineName() const = 0;
    // Whether the engine can recognise anything at all (its models are installed).
    virtual bool isAvailable() const = 0;
    // The BCP-47 identifiers of the languages it serves.
    virtual QStringList languages() const = 0;
    // The served language that stands in for the requested one ("en" or "en-GB" for "en-US"), or nothing.
    virtual std::optional<QString> supportedLanguage(const QString& requested) const = 0;

    // Recognises the words of a 16 kHz mono 16-bit WAV file, blocking the
    // calling worker thread. Times are in source seconds: offset is added.
    // duration is the stretch's length, for progress only. Throws
    // TranscriptionError, or CancelledError once isCancelled says so.
    virtual QList<TranscriptWord> words(const QString& soundFile, const QString& language, double offset,
                                        double duration, const Report& report, const CancelCheck& isCancelled) = 0;
};
