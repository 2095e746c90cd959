#pragma once

// Media with real speech for the transcription tests, made by the real ffmpeg
// (cached like every makeMedia() fixture).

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

} // namespace SpeechFixtures
