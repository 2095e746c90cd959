#pragma once

#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <optional>

class AudioArtView;
class BrandingOverlay;
class CaptionOverlay;
class HeadlineBinding;
class HeadlineLayer;
class SafeAreaLayer;
class LayerStack;
class PausedBadge;
class PlayerController;
class PlayerView;
class Preferences;
class QuickCutModel;
class ReframingViewer;
class ResultBadge;

// The picture of the Quick Cut window with everything a save will burn into
// it: the waveform picture of an audio clip; the plain player of a video on
// its own canvas; or the reframing viewer with the live result of a reframed
// video. Captions, headline and branding lie over the picture they will be
// drawn on (the source on the plain player, the result when reframed), and
// the toasts over everything. It follows the model, player and branding and
// holds no state of its own.
class QuickCutViewer : public QWidget {
    Q_OBJECT
public:
    enum class Picture { none, audio, plain, reframing };

    QuickCutViewer(QuickCutModel* model, PlayerController* player, Preferences* preferences,
                   QWidget* parent = nullptr);

    Picture picture() const { return m_picture; }
    // The parts of the current picture; null when not shown.
    PlayerView* playerView() const { return m_playerView; }
    AudioArtView* audioArt() const { return m_audio; }
    ReframingViewer* reframingViewer() const { return m_reframing; }
    BrandingOverlay* brandingOverlay() const { return m_branding; }
    PausedBadge* pausedBadge() const { return m_paused; }
    CaptionOverlay* captionOverlay() const { return m_captionOverlay; }
    HeadlineLayer* headlineLayer() const { return m_headline; }
    SafeAreaLayer* safeArea() const { return m_safeArea; }
    ResultBadge* resultBadge() const { return m_resultBadge; }
    QWidget* clickLayer() const { return m_clickLayer; }

    // Brings the layers up to date with the playhead: cheap, for every time
    // report of the player.
    void follow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the right picture in place when the clip, its kind or the plan's
    // presence changed.
    void rebuild();
    void clearPicture();
    void buildAudio();
    void buildPlain(const QSizeF& sourceSize);
    void buildReframing(const QSizeF& sourceSize);
    // Captions, headline and branding over a picture of the given pixel size.
    void addPictureLayers(LayerStack* host, const QSizeF& size, bool withGuides);
    void showBranding();

    QPointer<QuickCutModel> m_model;
    QPointer<PlayerController> m_player;
    Preferences* m_preferences;

    Picture m_picture = Picture::none;
    QUuid m_builtFor;
    std::optional<QSizeF> m_builtSize;
    QWidget* m_content = nullptr;
    PlayerView* m_playerView = nullptr;
    AudioArtView* m_audio = nullptr;
    ReframingViewer* m_reframing = nullptr;
    BrandingOverlay* m_branding = nullptr;
    CaptionOverlay* m_captionOverlay = nullptr;
    HeadlineLayer* m_headline = nullptr;
    SafeAreaLayer* m_safeArea = nullptr;
    // The picture's frame in pixels for what lies on it.
    QSizeF m_layerSize;
    // The model's headline, shared with the headline layer.
    HeadlineBinding* m_headlineBinding = nullptr;
    PausedBadge* m_paused = nullptr;
    ResultBadge* m_resultBadge = nullptr;
    QWidget* m_clickLayer = nullptr;
    QWidget* m_toasts = nullptr;
};
