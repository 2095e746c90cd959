/*
 * Keeps the Quick Cut picture in step with the model. rebuild picks one of four pictures (none,
 * audio art, plain player, or reframing viewer) and builds it together with the layers a save
 * burns in. follow then updates those layers on every playhead, selection, caption or plan change.
 * rebuild tears the picture down only when the picture kind, clip id or natural size changed, and
 * otherwise just follows. Each build fills m_content and the part pointers, and clearPicture
 * resets them all first. Branding data comes from the store through showBranding, and the toasts
 * are raised over each new picture.
 */
#include "quickcut/QuickCutViewer.h"

#include "quickcut/LayerStack.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutPictureRules.h"
#include "captions/CaptionController.h"
#include "captions/CaptionOverlay.h"
#include "captions/HeadlineBinding.h"
#include "captions/HeadlineLayer.h"
#include "captions/SafeAreaGuides.h"
#include "captions/SafeAreaLayer.h"
#include "export/BrandingOverlay.h"
#include "export/BrandingStore.h"
#include "library/AudioArtView.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "reframe/ReframePreview.h"
#include "reframe/ReframingViewer.h"
#include "reframe/ResultBadge.h"
#include "kit/KeyCap.h"
#include "kit/MatteLayer.h"
#include "kit/ToastOverlay.h"

QuickCutViewer::QuickCutViewer(QuickCutModel* model, PlayerController* player, Preferences* preferences,
                               QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_preferences(preferences)
{
    // A black window background fills the area around a picture that does not cover the whole
    // viewer.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setMinimumHeight(120);

    // Made once, so the toasts survive every rebuild.
    m_toasts = new ToastOverlay(model->toasts(), this);

    // The headline layer edits the model's headline through a binding.
    m_headlineBinding = new HeadlineBinding(model->headline(), this);
    connect(m_headlineBinding, &HeadlineBinding::changed, model, &QuickCutModel::setHeadline);
    // Headline changes made outside the layer reach it through the binding.
    connect(model, &QuickCutModel::headlineChanged, this, [this] {
        if (m_model)
            m_headlineBinding->set(m_model->headline());
        follow();
    });
    CaptionController* captions = model->captions();
    connect(captions, &CaptionController::isOnChanged, this, &QuickCutViewer::follow);
    connect(captions, &CaptionController::styleChanged, this, &QuickCutViewer::follow);
    connect(captions, &CaptionController::transcriptChanged, this, &QuickCutViewer::follow);

    connect(model, &QuickCutModel::clipIDChanged, this, &QuickCutViewer::rebuild);
    // A reframe change can add or remove the plan, which switches between the plain and reframing
    // pictures, so it rebuilds as well as follows.
    connect(model, &QuickCutModel::reframeChanged, this, &QuickCutViewer::rebuild);
    connect(model, &QuickCutModel::inPointChanged, this, &QuickCutViewer::follow);
    connect(model, &QuickCutModel::outPointChanged, this, &QuickCutViewer::follow);
    connect(model, &QuickCutModel::reframeChanged, this, &QuickCutViewer::follow);
    if (ClipLibrary* library = model->services().library)
        connect(library, &ClipLibrary::clipsChanged, this, &QuickCutViewer::rebuild);
    if (BrandingStore* store = model->services().branding) {
        connect(store, &BrandingStore::brandingChanged, this, &QuickCutViewer::showBranding);
        connect(store, &BrandingStore::logoChanged, this, &QuickCutViewer::showBranding);
    }
    if (player) {
        connect(player, &PlayerController::currentTimeChanged, this, &QuickCutViewer::follow);
        connect(player, &PlayerController::isPlayingChanged, this, &QuickCutViewer::follow);
        connect(player, &PlayerController::durationChanged, this, &QuickCutViewer::follow);
    }
    // Builds the first picture for the clip the model opened with.
    rebuild();
}

void QuickCutViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The content is not in a layout, so it is kept filling the viewer by hand.
    if (m_content)
        m_content->setGeometry(rect());
}

void QuickCutViewer::rebuild()
{
    if (!m_model)
        return;
    const std::optional<MediaClip> clip = m_model->clip();
    Picture wanted = Picture::none;
    std::optional<QSizeF> size;
    if (clip) {
        size = clip->naturalSize;
        // An audio clip gets the audio art whether or not a plan exists.
        if (clip->kind == MediaKind::audio)
            wanted = Picture::audio;
        else if (m_model->plan() && clip->naturalSize)
            wanted = Picture::reframing;
        else
            wanted = Picture::plain;
    }
    const QUuid id = clip ? clip->id : QUuid();
    // An in or out change, for example, leaves kind, id and size alone, so the existing picture
    // and player view are kept.
    if (wanted == m_picture && id == m_builtFor && size == m_builtSize) {
        follow();
        return;
    }
    clearPicture();
    m_picture = wanted;
    m_builtFor = id;
    m_builtSize = size;
    switch (wanted) {
    case Picture::none: break;
    case Picture::audio: buildAudio(); break;
    // With an unknown size the empty QSizeF makes buildPlain skip the picture layers.
    case Picture::plain: buildPlain(size.value_or(QSizeF())); break;
    case Picture::reframing: buildReframing(*size); break;
    }
    if (m_content) {
        m_content->setGeometry(rect());
        m_content->show();
    }
    // The new content is a later child and would otherwise cover the toasts.
    m_toasts->raise();
    // The new branding overlay starts empty until it is given the store's branding and logo.
    showBranding();
    follow();
}

void QuickCutViewer::clearPicture()
{
    if (m_content) {
        m_content->hide();
        // deleteLater defers destruction until control returns to the event loop, and the layers
        // made as its children go with it.
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_playerView = nullptr;
    m_audio = nullptr;
    m_reframing = nullptr;
    m_branding = nullptr;
    m_captionOverlay = nullptr;
    m_headline = nullptr;
    if (m_safeArea)
        m_safeArea->deleteLater();
    m_safeArea = nullptr;
    m_paused = nullptr;
    m_resultBadge = nullptr;
    m_clickLayer = nullptr;
}

void QuickCutViewer::buildAudio()
{
    // rebuild chooses audio only when there is a clip, so clip is set here.
    const std::optional<MediaClip> clip = m_model->clip();
    m_audio = new AudioArtView(this);
    m_audio->setShowsTransport(false);
    m_audio->setPlaying(false);
    m_audio->setTitle(clip->title);
    m_audio->setWaveform(clip->waveform);
    m_audio->setDuration(clip->duration);
    // The scrub callback holds the player weakly, so a scrub after the player is gone does
    // nothing.
    QPointer<PlayerController> player = m_player;
    m_audio->onScrub = [player](double seconds) {
        if (player)
            player->seek(seconds);
    };
    m_content = m_audio;
}

void QuickCutViewer::buildPlain(const QSizeF& sourceSize)
{
    auto* stack = new LayerStack(this);
    // Layers stack in order: the player, the matte, then the click layer that hosts everything
    // placed on the picture.
    m_playerView = new PlayerView;
    m_playerView->setPlayer(m_player);
    m_playerView->setControlsStyle(PlayerView::ControlsStyle::none);
    stack->addLayer(m_playerView);
    auto* matte = new MatteLayer;
    matte->setDecorations(m_model->services().decorations);
    stack->addLayer(matte);

    // Clicks that no caption or headline takes toggle playback; the layers
    // above are children of this one so that their ignored clicks land here.
    auto* clicks = new ClickLayer;
    stack->addLayer(clicks);
    m_clickLayer = clicks;
    QPointer<QuickCutModel> model = m_model;
    connect(clicks, &ClickLayer::clicked, this, [model] {
        if (model)
            model->togglePlay();
    });
    m_paused = new PausedBadge;
    // The badge passes clicks through so that a click on it still reaches the click layer and
    // toggles playback.
    m_paused->setAttribute(Qt::WA_TransparentForMouseEvents);
    clicks->addCentred(m_paused);
    // Without a known frame size nothing can be placed on the picture.
    if (!sourceSize.isEmpty())
        addPictureLayers(clicks, sourceSize, false);
    m_content = stack;
}

void QuickCutViewer::buildReframing(const QSizeF& sourceSize)
{
    m_reframing = new ReframingViewer(m_player, m_model->preview(), m_model->reframeBinding(), sourceSize, this);
    m_reframing->setDecorations(m_model->services().decorations);
    auto* overlay = new LayerStack;
    // rebuild chooses reframing only when a plan exists. The layers are sized to the plan's output
    // frame, not the source frame, because they are drawn on the result.
    const LayoutPlan plan = *m_model->plan();
    addPictureLayers(overlay, QSizeF(plan.outputWidth, plan.outputHeight), true);
    m_resultBadge = new ResultBadge(overlay);
    m_reframing->setResultOverlay(overlay);
    m_content = m_reframing;
}

void QuickCutViewer::addPictureLayers(LayerStack* host, const QSizeF& size, bool withGuides)
{
    // follow compares against this size to notice when the output frame changes without a rebuild.
    m_layerSize = size;
    // The bands lie lowest and their switch on top of everything here.
    if (withGuides) {
        m_safeArea = new SafeAreaLayer(m_preferences, host);
        m_safeArea->setDecorations(m_model->services().decorations);
        m_safeArea->setVideoSize(size);
    }
    m_captionOverlay = new CaptionOverlay;
    m_captionOverlay->setVideoSize(size);
    QPointer<QuickCutModel> model = m_model;
    // Dragging a caption stores its centre as the style's custom height. setStyle then emits
    // styleChanged, which runs follow.
    m_captionOverlay->setOnMove([model](double centre) {
        if (!model)
            return;
        CaptionStyle style = model->captions()->style();
        style.customY = centre;
        model->captions()->setStyle(style);
    });
    host->addLayer(m_captionOverlay);
    // The headline is burned in only where the clip can be reframed.
    if (m_model->canReframe()) {
        m_headline = new HeadlineLayer(m_headlineBinding);
        m_headline->setVideoSize(size);
        m_headline->setDecorations(m_model->services().decorations);
        m_headline->setEditable(true);
        host->addLayer(m_headline);
    }
    m_branding = new BrandingOverlay;
    // Branding lets clicks through to the caption and headline layers and the click layer beneath
    // it.
    m_branding->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_branding->setVideoSize(size);
    host->addLayer(m_branding);
    // Raised last, so the guides' toggle lies above the captions, headline and branding added
    // after the bands.
    if (m_safeArea)
        m_safeArea->toggle()->raise();
}

void QuickCutViewer::showBranding()
{
    // The audio picture and the empty picture have no branding overlay.
    if (!m_branding || !m_model)
        return;
    if (BrandingStore* store = m_model->services().branding) {
        m_branding->setBranding(store->branding());
        m_branding->setLogo(store->logo());
    }
    follow();
}

void QuickCutViewer::follow()
{
    if (!m_model)
        return;
    // Without a player the playhead counts as 0 and as not playing.
    const double time = m_player ? m_player->currentTime() : 0;
    const bool playing = m_player && m_player->isPlaying();
    const double in = m_model->inPoint();
    const double out = m_model->outPoint();
    if (m_audio)
        m_audio->setCurrentTime(time);
    if (m_paused)
        m_paused->setVisible(!playing);
    if (m_reframing) {
        // The result's shape follows the canvas without a rebuild.
        if (const std::optional<LayoutPlan> plan = m_model->plan()) {
            m_resultBadge->setPlan(*plan);
            const QSizeF output(plan->outputWidth, plan->outputHeight);
            // Switching the canvas, say from a wide to a tall output, changes the frame. Every
            // layer is resized in place, and the safe area exists here because reframing always
            // adds guides.
            if (output != m_layerSize) {
                m_layerSize = output;
                m_branding->setVideoSize(output);
                m_captionOverlay->setVideoSize(output);
                if (m_headline)
                    m_headline->setVideoSize(output);
                m_safeArea->setVideoSize(output);
            }
        }
        m_resultBadge->setFit(m_model->fit());
    }
    if (m_captionOverlay) {
        CaptionController* captions = m_model->captions();
        // Captions need a clip that can be captioned, captions turned on, and a playhead within
        // 0.05 s of the selection.
        const bool shows = m_model->canCaption() && captions->isOn()
            && QuickCutPictureRules::captionsShowAt(in, out, time);
        if (shows) {
            // The controller answers from its memo while nothing changed.
            m_captionOverlay->setCues(captions->cues(in, out, m_layerSize));
            m_captionOverlay->setStyle(captions->style());
            // Cue times are relative to the selection, so with in at 12 s and the playhead at 15 s
            // the overlay is given 3 s.
            m_captionOverlay->setTime(time - in);
        }
        // When hidden, the overlay keeps its last cues; they are replaced the next time it shows.
        m_captionOverlay->setVisible(shows);
    }
    if (m_branding) {
        const BrandingStore* store = m_model->services().branding;
        // Branding shows only when there is a store, the clip is an MP4 video with branding to
        // draw, and the playhead is in the branding's span.
        const bool shows = store && QuickCutPictureRules::brandingApplies(store->branding(), m_model->clip())
            && QuickCutPictureRules::brandingIsShowing(store->branding(), in, out, time);
        m_branding->setVisible(shows);
    }
}
