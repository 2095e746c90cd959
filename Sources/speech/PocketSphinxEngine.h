#pragma once

#include "speech/SpeechEngine.h"
#include "speech/SpeechPieces.h"

class WavReader;

// The speech engine of this computer: PocketSphinx with the installed
// acoustic model, language model and dictionary of each language.
class PocketSphinxEngine : public SpeechEngine {
public:
    static inline const QString defaultModelRoot = QStringLiteral("/usr/share/pocketsphinx/model");

    // The files of one installed language.
    struct Model {
        QString language;   // BCP-47, "en-US"
        QString acoustic;   // the acoustic model folder
        QString languageModel;
        QString dictionary;
    };

    // How a stretch is listened to. The defaults are the program's; the
    // benchmark sets them to compare with a single wide search.
    struct Tuning {
        // A narrower beam (-maxhmmpf 3000 -maxwpf 5) and no second flat
        // search: measured on read English, about twice as fast at the same
        // word error rate.
        bool narrowSearch = true;
        // How many decoders one stretch is shared among (never more than it
        // has pieces); 0: as many as its length, the cores and the free
        // memory make worthwhile.
        int decoders = 0;
        // Whether the stretch is cut at pauses into pieces heard as streams of
        // their own; if not, one decoder hears it as one stream.
        bool cutAtPauses = true;
    };

    // Each decoder holds about this much memory.
    static constexpr qint64 decoderBytes = 110LL * 1024 * 1024;

    // modelRoot holds one folder per language, named like "en-us".
    explicit PocketSphinxEngine(QString modelRoot = defaultModelRoot);
    PocketSphinxEngine(QString modelRoot, Tuning tuning);

    QString engineName() const override { return QStringLiteral("pocketsphinx"); }
    bool isAvailable() const override;
    QStringList languages() const override;
    std::optional<QString> supportedLanguage(const QString& requested) const override;
    QList<TranscriptWord> words(const QString& soundFile, const QString& language, double offset, double duration,
                                const Report& report, const CancelCheck& isCancelled) override;

    QList<Model> models() const;

    // A recognised word as shown: nothing for silence, fillers and sentence
    // marks; "word(2)" pronunciation variants lose their suffix.
    static std::optional<QString> shownWord(const QString& recognised);

    // How many decoders a stretch of this many seconds is shared among.
    int decoderCount(double seconds) const;

    // The pieces a sound is cut into, each heard as a stream of its own:
    // about five seconds long, cut in the middles of pauses. Reads the sound
    // from the reader's start.
    static QList<SpeechPieces::Piece> plannedPieces(WavReader& reader);

private:
    QString m_modelRoot;
    Tuning m_tuning;
};
