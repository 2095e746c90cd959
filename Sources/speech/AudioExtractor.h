#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// ffmpeg writing a stretch of a media file's sound as a 16 kHz mono 16-bit
// PCM WAV file, the form the speech engines read.
class AudioExtractor {
public:
    // The argument list: seek before the input, no picture, one channel at 16 kHz.
    static QStringList arguments(const QString& input, double start, double duration, const QString& output);

    // Runs ffmpeg to its end on the calling worker thread. Throws
    // TranscriptionError::noAudio when the file has no sound, else
    // TranscriptionError::audioExtractionFailed with the cause in plain words
    // when it fails or leaves no file (ffmpeg's own go to the debug log). Once `cancelled` says so, ffmpeg
    // ends at once and CancelledError is thrown.
    static void extract(const QString& ffmpeg, const QString& input, double start, double duration,
                        const QString& output, const std::function<bool()>& cancelled = {});
};
