#include "speech/PocketSphinxEngine.h"

#include "core/captions/CaptionLanguage.h"
#include "core/captions/TranscriptionError.h"
#include "kit/Async.h"
#include "speech/SpeechPieces.h"
#include "speech/WavReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <pocketsphinx.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// One tenth of a second of sound between cancellation checks and speech checks.
constexpr qint64 chunkSamples = 1600;
constexpr int expectedRate = 16000;
// A fraction for each second of sound heard, over all decoders together.
constexpr qint64 reportEvery = expectedRate;
// How a stretch is shared: pieces of about five seconds, a decoder for every
// few seconds of sound.
constexpr int pieceFrames = 500;
constexpr double secondsPerDecoder = 5;
// Memory left to everything else when deciding how many decoders fit.
constexpr qint64 memoryReserve = 512LL * 1024 * 1024;

// The library keeps its log settings, and some of its loading, in state
// shared by every decoder: decoders are made and freed one at a time, and
// its logging is switched off once for the whole process.
std::mutex& decoderLifeLock()
{
    static std::mutex lock;
    return lock;
}

void silenceLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Freeing a decoder takes up to a few tenths of a second, which a listen
// that ends (or is called off) does not wait for; nor does a program that
// ends, whose memory goes with it.
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const
    {
        Async::looseEnds().start([decoder] {
            const std::lock_guard lock(decoderLifeLock());
            if (!Async::programEnding())
                ps_free(decoder);
        });
    }
};
struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
// How much sound before a piece sets the cepstral mean it starts from: about
// what a decoder hearing the whole stretch would have averaged by then.
constexpr qint64 meanSamples = 5 * expectedRate;
// Fewer frames of speech than this before a piece say too little; the
// model's own starting mean serves then.
constexpr int32 fewestMeanFrames = 50;

// A decoder with the cepstral mean its model starts from.
struct Decoder {
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder;
    std::vector<mfcc_t> initialMean;
};

struct CepstraDeleter {
    void operator()(mfcc_t** cepstra) const { ckd_free_2d(cepstra); }
};

// The mean of the cepstra of the given samples (silence left out), as the
// decoder's own front end computes them; the initial mean when there is too
// little speech in them.
std::vector<mfcc_t> cepstralMean(Decoder& made, const std::vector<int16_t>& samples)
{
    fe_t* frontEnd = ps_get_fe(made.decoder.get());
    const int32 length = ps_get_feat(made.decoder.get())->cmn_struct->veclen;
    std::vector<mfcc_t> mean = made.initialMean;
    if (samples.empty())
        return mean;
    fe_start_stream(frontEnd);
    fe_start_utt(frontEnd);
    size_t count = samples.size();
    int32 frames = 0;
    fe_process_frames(frontEnd, nullptr, &count, nullptr, &frames, nullptr);
    std::unique_ptr<mfcc_t*, CepstraDeleter> cepstra(
        static_cast<mfcc_t**>(ckd_calloc_2d(static_cast<size_t>(frames) + 1, static_cast<size_t>(length), sizeof(mfcc_t))));
    const int16* input = samples.data();
    count = samples.size();
    frames += 1;
    fe_process_frames(frontEnd, &input, &count, cepstra.get(), &frames, nullptr);
    if (frames < fewestMeanFrames)
        return mean;
    std::fill(mean.begin(), mean.end(), mfcc_t(0));
    for (int32 frame = 0; frame < frames; ++frame) {
        for (int32 i = 0; i < length; ++i)
            mean[static_cast<size_t>(i)] += cepstra.get()[frame][i] / frames;
    }
    return mean;
}

// What /proc/meminfo calls available, in bytes.
std::optional<qint64> availableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok)
                return kilobytes * 1024;
        }
    }
    return std::nullopt;
}

// Decoders of one model and their search over pieces of a sound file.
class Listening {
public:
    Listening(const PocketSphinxEngine::Model& model, bool narrowSearch)
        : m_acoustic(QFile::encodeName(model.acoustic)), m_languageModel(QFile::encodeName(model.languageModel)),
          m_dictionary(QFile::encodeName(model.dictionary)), m_narrowSearch(narrowSearch)
    {
        silenceLibraryLog();
    }

    // A new decoder, made once the ones before it are made; nothing when
    // stillWanted says otherwise by then. Throws when the model does not load.
    Decoder makeDecoder(const std::function<bool()>& stillWanted) const
    {
        const std::lock_guard lock(decoderLifeLock());
        if (!stillWanted())
            return {};
        // Silence is skipped by the voice detector; the decoder's frame
        // numbers still count from the start of the stream.
        std::unique_ptr<cmd_ln_t, ConfigDeleter> config(
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", m_acoustic.constData(), "-lm", m_languageModel.constData(),
                        "-dict", m_dictionary.constData(), "-remove_silence", "yes", "-bestpath", "yes",
                        static_cast<const char*>(nullptr)));
        if (!config)
            throw TranscriptionError::unavailable();
        if (m_narrowSearch) {
            cmd_ln_set_int_r(config.get(), "-maxhmmpf", 3000);
            cmd_ln_set_int_r(config.get(), "-maxwpf", 5);
            cmd_ln_set_boolean_r(config.get(), "-fwdflat", FALSE);
        }
        Decoder made;
        made.decoder.reset(ps_init(config.get()));
        if (!made.decoder)
            throw TranscriptionError::unavailable();
        const cmn_t* mean = ps_get_feat(made.decoder.get())->cmn_struct;
        made.initialMean.assign(mean->cmn_mean, mean->cmn_mean + mean->veclen);
        return made;
    }

    // The words of one piece, with `offset` (source seconds) at its start.
    // Each piece is a stream of its own, so its words are the same whichever
    // decoder hears it and whatever it heard before.
    QList<TranscriptWord> decode(Decoder& made, WavReader& reader, const SpeechPieces::Piece& piece, double offset,
                                 const std::function<void(qint64)>& heard, const std::function<bool()>& stopped) const
    {
        ps_decoder_t* decoder = made.decoder.get();
        // The sound just before the piece gives the mean its cepstra are
        // normalised by, as in one long stream; it depends on nothing but
        // the sound, so neither do the words.
        const qint64 meanStart = std::max<qint64>(0, piece.start - meanSamples);
        if (!reader.seek(meanStart))
            throw TranscriptionError::audioExtractionFailed(QStringLiteral("the recogniser could not read the sound"));
        const std::vector<mfcc_t> mean = cepstralMean(made, reader.read(piece.start - meanStart));
        cmd_ln_t* config = ps_get_config(decoder);
        const double framesPerSecond = cmd_ln_int32_r(config, "-frate");
        logmath_t* logmath = ps_get_logmath(decoder);

        QList<TranscriptWord> result;
        const auto collect = [&] {
            for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
                const std::optional<QString> text =
                    PocketSphinxEngine::shownWord(QString::fromUtf8(ps_seg_word(segment)));
                if (!text)
                    continue;
                int firstFrame = 0;
                int lastFrame = 0;
                ps_seg_frames(segment, &firstFrame, &lastFrame);
                int32 acousticScore = 0;
                int32 languageScore = 0;
                int32 backoff = 0;
                const int32 posterior = ps_seg_prob(segment, &acousticScore, &languageScore, &backoff);
                const double confidence = std::clamp(logmath_exp(logmath, posterior), 0.0, 1.0);
                double start = offset + firstFrame / framesPerSecond;
                const double end = offset + (lastFrame + 1) / framesPerSecond;
                if (!result.isEmpty())
                    start = std::max(start, result.last().start);
                result.append(TranscriptWord{*text, start, std::max(end, start), confidence});
            }
        };

        qint64 left = piece.end - piece.start;
        bool inSpeech = false;
        // A new stream forgets the noise heard so far; the cepstral mean
        // would carry over from the last piece, so it is set anew too.
        ps_start_stream(decoder);
        cmn_live_set(ps_get_feat(decoder)->cmn_struct, mean.data());
        ps_start_utt(decoder);
        while (left > 0) {
            if (stopped()) {
                ps_end_utt(decoder);
                throw CancelledError();
            }
            const std::vector<int16_t> samples = reader.read(std::min(chunkSamples, left));
            if (samples.empty())
                break;
            if (ps_process_raw(decoder, samples.data(), samples.size(), FALSE, FALSE) < 0)
                throw TranscriptionError::audioExtractionFailed(
                    QStringLiteral("the recogniser could not read the sound"));
            left -= static_cast<qint64>(samples.size());
            heard(static_cast<qint64>(samples.size()));
            // Each stretch of speech is its own utterance, so the search stays small on long clips.
            const bool speaking = ps_get_in_speech(decoder) != 0;
            if (inSpeech && !speaking) {
                ps_end_utt(decoder);
                collect();
                ps_start_utt(decoder);
            }
            inSpeech = speaking;
        }
        ps_end_utt(decoder);
        collect();
        return result;
    }

private:
    QByteArray m_acoustic;
    QByteArray m_languageModel;
    QByteArray m_dictionary;
    bool m_narrowSearch;
};

QString normalisedIdentifier(const QString& id)
{
    return QString(id).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

QString languagePart(const QString& id)
{
    return normalisedIdentifier(id).section(QLatin1Char('-'), 0, 0);
}

// "en-us" → "en-US": the language in lower case, a two-letter region in upper case.
QString bcp47(const QString& folderName)
{
    QStringList parts = folderName.split(QLatin1Char('-'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 2)
            parts[i] = parts[i].toUpper();
    }
    return parts.join(QLatin1Char('-'));
}

QString firstExisting(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

PocketSphinxEngine::PocketSphinxEngine(QString modelRoot) : PocketSphinxEngine(std::move(modelRoot), Tuning{}) {}

PocketSphinxEngine::PocketSphinxEngine(QString modelRoot, Tuning tuning)
    : m_modelRoot(std::move(modelRoot)), m_tuning(tuning)
{
}

QList<PocketSphinxEngine::Model> PocketSphinxEngine::models() const
{
    QList<Model> result;
    const QDir root(m_modelRoot);
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : folders) {
        const QDir folder(root.filePath(name));
        Model model;
        model.language = bcp47(name);
        model.acoustic = folder.filePath(name);
        model.languageModel = firstExisting({folder.filePath(name + QStringLiteral(".lm.bin")),
                                             folder.filePath(name + QStringLiteral(".lm")),
                                             folder.filePath(name + QStringLiteral(".lm.dmp"))});
        model.dictionary = firstExisting({folder.filePath(QStringLiteral("cmudict-") + name + QStringLiteral(".dict")),
                                          folder.filePath(name + QStringLiteral(".dict"))});
        if (QFileInfo(QDir(model.acoustic).filePath(QStringLiteral("mdef"))).isFile() && !model.languageModel.isEmpty()
            && !model.dictionary.isEmpty())
            result.append(model);
    }
    return result;
}

bool PocketSphinxEngine::isAvailable() const
{
    return !models().isEmpty();
}

QStringList PocketSphinxEngine::languages() const
{
    QStringList result;
    for (const Model& model : models())
        result.append(model.language);
    return result;
}

std::optional<QString> PocketSphinxEngine::supportedLanguage(const QString& requested) const
{
    const QStringList served = languages();
    const QString wanted = normalisedIdentifier(requested);
    for (const QString& language : served) {
        if (normalisedIdentifier(language) == wanted)
            return language;
    }
    // The same language in another region still reads well enough.
    const QString part = languagePart(requested);
    for (const QString& language : served) {
        if (!part.isEmpty() && languagePart(language) == part)
            return language;
    }
    return std::nullopt;
}

std::optional<QString> PocketSphinxEngine::shownWord(const QString& recognised)
{
    if (recognised.isEmpty() || recognised.startsWith(QLatin1Char('<')) || recognised.startsWith(QLatin1Char('['))
        || recognised.startsWith(QLatin1Char('+')))
        return std::nullopt;
    static const QRegularExpression variant(QStringLiteral("\\(\\d+\\)$"));
    QString word = recognised;
    word.remove(variant);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

int PocketSphinxEngine::decoderCount(double seconds) const
{
    if (m_tuning.decoders > 0)
        return m_tuning.decoders;
    int count = std::max(1, QThread::idealThreadCount());
    if (const std::optional<qint64> free = availableMemory())
        count = static_cast<int>(std::min<qint64>(count, std::max<qint64>(1, (*free - memoryReserve) / decoderBytes)));
    // Loading a decoder takes about as long as it needs for a few seconds of
    // sound, so a short stretch is not worth sharing widely.
    return std::min(count, std::max(1, static_cast<int>(seconds / secondsPerDecoder)));
}

QList<SpeechPieces::Piece> PocketSphinxEngine::plannedPieces(WavReader& reader)
{
    if (!reader.seek(0))
        return {SpeechPieces::Piece{0, reader.sampleCount()}};
    return SpeechPieces::pieces(SpeechPieces::quietFrames(SpeechPieces::frameLoudness(reader)), reader.sampleCount(),
                                pieceFrames);
}

QList<TranscriptWord> PocketSphinxEngine::words(const QString& soundFile, const QString& language, double offset,
                                                double duration, const Report& report, const CancelCheck& isCancelled)
{
    const QList<Model> installed = models();
    if (installed.isEmpty())
        throw TranscriptionError::unavailable();
    const std::optional<QString> served = supportedLanguage(language);
    if (!served)
        throw TranscriptionError::languageUnsupported(CaptionLanguage::displayName(language));
    const auto model = std::find_if(installed.cbegin(), installed.cend(),
                                    [&served](const Model& m) { return m.language == *served; });

    WavReader reader;
    if (!reader.open(soundFile))
        throw TranscriptionError::audioExtractionFailed(reader.error());
    if (reader.sampleRate() != expectedRate)
        throw TranscriptionError::audioExtractionFailed(QStringLiteral("the sound is not sampled at 16 kHz"));
    const qint64 total = reader.sampleCount();

    // The stretch is cut at pauses into pieces, which the decoders take in
    // turn: a decoder made late, or given slow pieces, simply takes fewer.
    // The cuts do not depend on how many decoders there are, so neither do
    // the words.
    const QList<SpeechPieces::Piece> pieces =
        m_tuning.cutAtPauses ? plannedPieces(reader) : QList<SpeechPieces::Piece>{SpeechPieces::Piece{0, total}};
    const int decoders =
        std::min(decoderCount(static_cast<double>(total) / expectedRate), static_cast<int>(pieces.size()));

    const Listening listening{*model, m_tuning.narrowSearch};
    std::vector<QList<TranscriptWord>> found(static_cast<size_t>(pieces.size()));
    std::atomic_int nextPiece = 0;
    // Once asked and told to stop (or once one decoder fails), every decoder
    // stops at its next check without asking again.
    std::mutex checkLock;
    bool stop = false;
    const auto stopped = [&] {
        const std::lock_guard lock(checkLock);
        if (!stop && isCancelled())
            stop = true;
        return stop;
    };
    const auto stopAll = [&] {
        const std::lock_guard lock(checkLock);
        stop = true;
    };
    std::mutex progressLock;
    qint64 done = 0;
    qint64 lastReported = 0;
    const auto heard = [&](qint64 samples) {
        // Under the lock, so the fractions reach the report in order.
        const std::lock_guard lock(progressLock);
        done += samples;
        if (duration > 0 && total > 0 && done - lastReported >= reportEvery) {
            lastReported = done;
            report(QStringLiteral("Listening…"), std::min(1.0, static_cast<double>(done) / static_cast<double>(total)));
        }
    };

    report(QStringLiteral("Listening…"), 0.0);
    Async::inParallel(decoders, decoders, [&](int) {
        try {
            WavReader own;
            if (!own.open(soundFile))
                throw TranscriptionError::audioExtractionFailed(own.error());
            // Made before taking a piece, so no piece waits for a decoder
            // still loading. Loading cannot be called off midway: a listen
            // that stops meanwhile leaves the decoder to load and go by itself.
            const auto unwanted = std::make_shared<std::atomic_bool>(false);
            std::optional<Decoder> loaded = Async::unlessCancelled(
                [listening, unwanted] { return listening.makeDecoder([&unwanted] { return !unwanted->load(); }); },
                [&] { return nextPiece >= pieces.size() || stopped(); });
            if (!loaded) {
                unwanted->store(true);
                return;
            }
            Decoder decoder = std::move(*loaded);
            if (!decoder.decoder)
                return;
            for (int index = nextPiece++; index < pieces.size(); index = nextPiece++) {
                const SpeechPieces::Piece& piece = pieces.at(index);
                found[static_cast<size_t>(index)] = listening.decode(
                    decoder, own, piece, offset + static_cast<double>(piece.start) / expectedRate, heard, stopped);
            }
        } catch (...) {
            // The others stop at their next check rather than finish a stretch that is lost anyway.
            stopAll();
            throw;
        }
    });
    // A cancel that came while the decoders were being made stops them
    // before any piece: that is a cancelled run, not an empty transcript.
    if (stopped())
        throw CancelledError();

    QList<TranscriptWord> result;
    for (const QList<TranscriptWord>& words : found) {
        for (TranscriptWord word : words) {
            if (!result.isEmpty())
                word.start = std::max(word.start, result.last().start);
            word.end = std::max(word.end, word.start);
            result.append(word);
        }
    }
    return result;
}
