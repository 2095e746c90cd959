#pragma once

#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AudioArtView;
class BrandingOverlay;
class CaptionOverlay;
class EditorModel;
class HeadlineLayer;
class LayerStack;
class PausedBadge;
class PlayerView;
class QLabel;
class ReframingViewer;
class ResultBadge;
class SafeAreaLayer;
class Spinner;

// The upper part of the editor's centre: the picture of the sequence or of
// the clip being trimmed, with what an export burns into it laid over it (safe
// areas, captions, headline, branding), a spinner while the sequence is being
// put together, the toasts, and under the picture the trimming banner. An
// empty sequence shows a prompt to add clips instead. It follows the editor
// model and holds no state of its own.
class EditorViewer : public QWidget {
    Q_OBJECT
public:
    enum class Content { empty, audio, framing, player };

    static inline const QString emptyTitle = QStringLiteral("Nothing in the Sequence Yet");
    static inline const QString audioOnlyText = QStringLiteral("Audio-only sequence");

    explicit EditorViewer(EditorModel* model, QWidget* parent = nullptr);

    // What the two prompt buttons do beside the model's import.
    std::function<void()> newClipFromLink;

    Content content() const { return m_content; }
    bool bannerShown() const;
    QString bannerText() const;
    // The parts of the current picture; null when not shown.
    PlayerView* playerView() const { return m_playerView; }
    AudioArtView* audioArt() const { return m_audio; }
    ReframingViewer* framingViewer() const { return m_framing; }
    PausedBadge* pausedBadge() const { return m_paused; }
    QLabel* audioOnlyLabel() const { return m_audioOnly; }
    CaptionOverlay* captionOverlay() const { return m_captions; }
    HeadlineLayer* headlineLayer() const { return m_headline; }
    BrandingOverlay* brandingOverlay() const { return m_branding; }
    SafeAreaLayer* safeArea() const { return m_safeArea; }
    Spinner* spinner() const { return m_spinner; }
    QWidget* clickLayer() const { return m_clickLayer; }
    QWidget* picture() const { return m_picture; }

    // Brings the layers up to date with the playhead: cheap, for every time
    // report of the player.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Built {
        Content content = Content::empty;
        QUuid clip;
        std::optional<QSizeF> size;
        bool sequenceLayers = false;
        bool hasVideo = false;
        bool operator==(const Built&) const = default;
    };

    Built wanted() const;
    void rebuild();
    void clear();
    QWidget* makePrompt();
    QWidget* makeAudio();
    QWidget* makeFraming(const QSizeF& sourceSize);
    QWidget* makePlayer(const Built& built);
    // Safe areas, captions and headline over a picture of this size.
    void addPictureLayers(QWidget* host, LayerStack* stack, const QSizeF& size);
    void moveCaptions(double centre);
    void place();

    QPointer<EditorModel> m_model;
    Content m_content = Content::empty;
    std::optional<Built> m_built;

    QWidget* m_picture;
    QWidget* m_banner;
    QLabel* m_bannerText;
    Spinner* m_spinner;
    QWidget* m_toasts;
    QWidget* m_main = nullptr;
    PlayerView* m_playerView = nullptr;
    AudioArtView* m_audio = nullptr;
    ReframingViewer* m_framing = nullptr;
    ResultBadge* m_resultBadge = nullptr;
    PausedBadge* m_paused = nullptr;
    QLabel* m_audioOnly = nullptr;
    CaptionOverlay* m_captions = nullptr;
    HeadlineLayer* m_headline = nullptr;
    BrandingOverlay* m_branding = nullptr;
    SafeAreaLayer* m_safeArea = nullptr;
    QWidget* m_clickLayer = nullptr;
    QSizeF m_layerSize;
};
