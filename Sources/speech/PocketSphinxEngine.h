#pragma once

#include "speech/SpeechEngine.h"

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

    // modelRoot holds one folder per language, named like "en-us".
    explicit PocketSphinxEngine(QString modelRoot = defaultModelRoot);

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

private:
    QString m_modelRoot;
};
