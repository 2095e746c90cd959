#include "speech/PocketSphinxEngine.h"

#include "captions/CaptionLanguage.h"
#include "captions/TranscriptionError.h"
#include "speech/WavReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <pocketsphinx.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <memory>

namespace {

// One tenth of a second of sound between cancellation checks and speech checks.
constexpr qint64 chunkSamples = 1600;
constexpr int expectedRate = 16000;

struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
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

PocketSphinxEngine::PocketSphinxEngine(QString modelRoot) : m_modelRoot(std::move(modelRoot)) {}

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

    const QByteArray acoustic = QFile::encodeName(model->acoustic);
    const QByteArray languageModel = QFile::encodeName(model->languageModel);
    const QByteArray dictionary = QFile::encodeName(model->dictionary);
    // Silence is skipped by the voice detector; the decoder's frame numbers still
    // count from the start of the sound, so times need no correction.
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm", languageModel.constData(), "-dict",
                    dictionary.constData(), "-logfn", "/dev/null", "-remove_silence", "yes", "-bestpath", "yes",
                    static_cast<const char*>(nullptr)));
    if (!config)
        throw TranscriptionError::unavailable();
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(config.get()));
    if (!decoder)
        throw TranscriptionError::unavailable();
    const double framesPerSecond = cmd_ln_int32_r(config.get(), "-frate");
    logmath_t* logmath = ps_get_logmath(decoder.get());

    QList<TranscriptWord> result;
    const auto collect = [&] {
        for (ps_seg_t* segment = ps_seg_iter(decoder.get()); segment; segment = ps_seg_next(segment)) {
            const std::optional<QString> text = shownWord(QString::fromUtf8(ps_seg_word(segment)));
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

    report(QStringLiteral("Listening…"), 0.0);
    const qint64 total = reader.sampleCount();
    const qint64 reportEvery = expectedRate; // a fraction for each second of sound
    qint64 done = 0;
    qint64 lastReported = 0;
    bool inSpeech = false;
    ps_start_utt(decoder.get());
    for (;;) {
        if (isCancelled()) {
            ps_end_utt(decoder.get());
            throw CancelledError();
        }
        const std::vector<int16_t> samples = reader.read(chunkSamples);
        if (samples.empty())
            break;
        if (ps_process_raw(decoder.get(), samples.data(), samples.size(), FALSE, FALSE) < 0)
            throw TranscriptionError::audioExtractionFailed(QStringLiteral("the recogniser could not read the sound"));
        done += static_cast<qint64>(samples.size());
        // Each stretch of speech is its own utterance, so the search stays small on long clips.
        const bool speaking = ps_get_in_speech(decoder.get()) != 0;
        if (inSpeech && !speaking) {
            ps_end_utt(decoder.get());
            collect();
            ps_start_utt(decoder.get());
        }
        inSpeech = speaking;
        if (duration > 0 && total > 0 && done - lastReported >= reportEvery) {
            lastReported = done;
            report(QStringLiteral("Listening…"), std::min(1.0, static_cast<double>(done) / static_cast<double>(total)));
        }
    }
    ps_end_utt(decoder.get());
    collect();
    return result;
}
