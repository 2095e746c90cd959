#pragma once

// Media with real speech for the transcription tests, made by the real ffmpeg
// (cached like every makeMedia() fixture).

#include <QList>
#include <QString>

namespace SpeechFixtures {

// PocketSphinx's recording of "go forward ten meters" (16 kHz mono s16le).
QString goForwardRecording();

// The speech lies at 0.46 … 2.12 s of the recording.
constexpr double goForwardSpeechStart = 0.46;
constexpr double goForwardSpeechEnd = 2.12;

// An MP4 of the given length with a small picture and AAC sound: silence,
// then the recording starting at leadSeconds, then silence.
QString goForwardClip(double leadSeconds = 3, double seconds = 8);

// An M4A holding only silence.
QString silentSound(double seconds = 3);

// About `seconds` of continuous read English (PocketSphinx's LibriVox
// recordings, repeated), as a 16 kHz mono WAV file.
QString readSpeech(double seconds);

// One of PocketSphinx's test recordings and the words said in it.
struct Recording {
    QString path;
    bool raw = false; // 16 kHz mono s16le without a header, else a WAV file
    QString words;
};

// The package's recordings with their reference texts: the LibriVox readings,
// with "go forward ten meters" placed between the second and the third.
QList<Recording> packageRecordings();

// The recordings one after another, each followed by pauseSeconds of
// silence, the whole row `rounds` times over, as a 16 kHz mono WAV file.
QString recordingsInARow(const QList<Recording>& recordings, double pauseSeconds, int rounds = 1);

// Their words in the same order, as one text.
QString wordsInARow(const QList<Recording>& recordings, int rounds = 1);

} // namespace SpeechFixtures
