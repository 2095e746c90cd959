/*
 * Shows the editor's picture area and a trimming banner, with a spinner and toasts above it. The
 * main widget is one of four: an empty prompt, an audio view, a reframing viewer, or a player with
 * caption, headline, safe-area and branding layers. wanted() describes what should be shown as a
 * Built value. rebuild compares that value with the last one and recreates the main widget only
 * when they differ; otherwise it just calls follow. follow updates the time- and style-driven
 * parts in place and runs on player, caption, branding and building signals. clear resets the
 * layer pointers and the make functions set them again, so follow checks each one for null.
 */
#include "editor/EditorViewer.h"

#include "captions/CaptionOverlay.h"
#include "captions/HeadlineLayer.h"
#include "captions/SequenceCaptions.h"
#include "captions/SafeAreaGuides.h"
#include "captions/SafeAreaLayer.h"
#include "editor/EditorModel.h"
#include "export/BrandingOverlay.h"
#include "export/BrandingStore.h"
#include "library/AudioArtView.h"
#include "library/ClipLibrary.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "quickcut/LayerStack.h"
#include "quickcut/Spinner.h"
#include "reframe/ReframingViewer.h"
#include "reframe/ResultBadge.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "kit/KeyCap.h"
#include "kit/Symbols.h"
#include "kit/ToastOverlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dark scheme of the viewer's own text.
const QColor primaryDark(235, 235, 240);
const QColor secondaryDark(152, 152, 160);

// Sets only the WindowText colour, so the label keeps the rest of its palette and font.
QLabel* darkLabel(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette dark = label->palette();
    dark.setColor(QPalette::WindowText, colour);
    label->setPalette(dark);
    return label;
}

// Gives a borderless button with a translucent white background that brightens on hover and again
// on press.
QPushButton* darkButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,36); color: rgb(235,235,240);"
                                         " border: none; border-radius: 6px; padding: 5px 12px; }"
                                         "QPushButton:hover { background: rgba(255,255,255,56); }"
                                         "QPushButton:pressed { background: rgba(255,255,255,76); }"));
    return button;
}

} // namespace

EditorViewer::EditorViewer(EditorModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_picture = new QWidget(this);
    m_picture->setAutoFillBackground(true);
    QPalette black = m_picture->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_picture->setPalette(black);
    m_picture->setMinimumHeight(120);
    // Resize events on the picture reach eventFilter, which re-places the main widget and the
    // spinner.
    m_picture->installEventFilter(this);
    column->addWidget(m_picture, 1);

    // The trimming banner.
    m_banner = new QWidget(this);
    m_banner->setAutoFillBackground(true);
    QPalette grey = m_banner->palette();
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.11f, 0.11f, 0.11f));
    m_banner->setPalette(grey);
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(14, 7, 14, 7);
    banner->setSpacing(10);
    banner->addStretch(1);
    auto* scissors = new QLabel(m_banner);
    scissors->setPixmap(Symbols::icon(QStringLiteral("scissors"), primaryDark, 14).pixmap(14, 14));
    banner->addWidget(scissors, 0, Qt::AlignVCenter);
    m_bannerText = darkLabel(QString(), primaryDark, m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    banner->addWidget(m_bannerText, 0, Qt::AlignVCenter);
    auto* done = new QPushButton(QStringLiteral("Done"), m_banner);
    done->setCursor(Qt::PointingHandCursor);
    done->setToolTip(QStringLiteral("Finish trimming and return to the full sequence (Esc)"));
    // The corner radius is half the button's height, so the ends are fully round. A 16-pixel font
    // height gives a height of 26 and a radius of 13.
    const int height = done->fontMetrics().height() + 10;
    done->setStyleSheet(QStringLiteral("QPushButton { background: rgb(10,133,255); color: white; font-weight: 600;"
                                       " border: none; border-radius: %1px; padding: 5px 18px; }")
                            .arg(height / 2));
    // Done leaves clip mode for sequence mode; the model decides what follows.
    connect(done, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->enterSequenceMode();
    });
    banner->addWidget(done, 0, Qt::AlignVCenter);
    banner->addStretch(1);
    column->addWidget(m_banner);

    // The spinner and toasts are children of the picture and are raised above each new main widget
    // in rebuild.
    m_spinner = new Spinner(m_picture);
    m_spinner->hide();
    // Without a model there is no toast overlay, which is why rebuild checks m_toasts.
    m_toasts = model ? new ToastOverlay(model->toasts(), m_picture) : nullptr;

    // Structural changes rebuild the viewer. Time, playing state, building state, caption
    // revisions and branding only call follow.
    if (model) {
        const EditorServices& services = model->services();
        if (TimelineModel* timeline = services.timeline) {
            connect(timeline, &TimelineModel::clipsChanged, this, &EditorViewer::rebuild);
            connect(timeline, &TimelineModel::selectedIDChanged, this, &EditorViewer::rebuild);
        }
        if (services.library)
            connect(services.library, &ClipLibrary::clipsChanged, this, &EditorViewer::rebuild);
        if (services.projects)
            connect(services.projects, &ProjectController::currentChanged, this, &EditorViewer::rebuild);
        if (BrandingStore* store = services.branding) {
            connect(store, &BrandingStore::brandingChanged, this, &EditorViewer::follow);
            connect(store, &BrandingStore::logoChanged, this, &EditorViewer::follow);
        }
        connect(model, &EditorModel::modeChanged, this, &EditorViewer::rebuild);
        connect(model, &EditorModel::sequenceRebuilt, this, &EditorViewer::rebuild);
        connect(model, &EditorModel::isBuildingSequenceChanged, this, &EditorViewer::follow);
        // Newly heard words bring their captions.
        connect(model->captions(), &SequenceCaptions::revisionChanged, this, &EditorViewer::follow);
        if (PlayerController* player = model->player()) {
            connect(player, &PlayerController::currentTimeChanged, this, &EditorViewer::follow);
            connect(player, &PlayerController::isPlayingChanged, this, &EditorViewer::follow);
        }
    }
    rebuild();
}

// Returns an empty Built without a model, a timeline, or any clips. In clip mode, an audio source
// gives the audio view, and a video source with a natural size and a layout plan gives framing.
// Anything else gets the player, with sequence layers only in sequence mode when there is video
// and an output size.
EditorViewer::Built EditorViewer::wanted() const
{
    Built built;
    if (!m_model)
        return built;
    const EditorServices& services = m_model->services();
    if (!services.timeline || services.timeline->clips().isEmpty())
        return built;
    const bool clipMode = m_model->mode() == EditorModel::ViewMode::clip;
    // In sequence mode the selected source is ignored, so the player case carries a null clip id.
    const std::optional<MediaClip> source = clipMode ? m_model->selectedSource() : std::nullopt;
    if (source && source->kind == MediaKind::audio) {
        built.content = Content::audio;
        built.clip = source->id;
        return built;
    }
    // selectedPlan is none on the original canvas, so clip mode on that canvas falls through to
    // the player.
    if (source && source->naturalSize && m_model->selectedPlan()) {
        built.content = Content::framing;
        built.clip = source->id;
        built.size = source->naturalSize;
        return built;
    }
    built.content = Content::player;
    built.hasVideo = services.library && services.timeline->hasVideo(*services.library);
    if (!clipMode && built.hasVideo) {
        if (const std::optional<QSize> output = m_model->outputSize()) {
            built.sequenceLayers = true;
            built.size = QSizeF(*output);
        }
    }
    built.clip = source ? source->id : QUuid();
    return built;
}

// The banner and its text are updated on every call, even when the Built is unchanged. They show
// in clip mode whenever there is a selected source.
void EditorViewer::rebuild()
{
    const Built want = wanted();
    const std::optional<MediaClip> source = m_model ? m_model->selectedSource() : std::nullopt;
    const bool trimming = m_model && m_model->mode() == EditorModel::ViewMode::clip && source;
    m_banner->setVisible(trimming);
    if (trimming)
        m_bannerText->setText(QStringLiteral("Trimming “") + source->title + QStringLiteral("”"));
    // An unchanged Built keeps the current widgets and only refreshes their state.
    if (m_built && *m_built == want) {
        follow();
        return;
    }
    // clear runs before the new Built is stored, and the make functions below fill in the layer
    // pointers that follow relies on.
    clear();
    m_built = want;
    m_content = want.content;
    switch (want.content) {
    case Content::empty: m_main = makePrompt(); break;
    case Content::audio: m_main = makeAudio(); break;
    case Content::framing: m_main = makeFraming(*want.size); break;
    case Content::player: m_main = makePlayer(want); break;
    }
    // The make functions return widgets without a parent; here the main widget is adopted by the
    // picture, and the spinner and toasts are raised above it.
    m_main->setParent(m_picture);
    m_main->show();
    m_spinner->raise();
    if (m_toasts)
        m_toasts->raise();
    place();
    follow();
}

// The main widget is hidden at once and deleted later, after the current event handling. The
// safe-area layer is scheduled for deletion separately; every other pointer is only reset.
void EditorViewer::clear()
{
    if (m_main) {
        m_main->hide();
        m_main->deleteLater();
    }
    if (m_safeArea)
        m_safeArea->deleteLater();
    m_main = nullptr;
    m_playerView = nullptr;
    m_audio = nullptr;
    m_framing = nullptr;
    m_resultBadge = nullptr;
    m_paused = nullptr;
    m_audioOnly = nullptr;
    m_captions = nullptr;
    m_headline = nullptr;
    m_branding = nullptr;
    m_safeArea = nullptr;
    m_clickLayer = nullptr;
}

// The buttons call newClipFromLink, set by EditorView, and the model's importFile. The widget is
// returned without a parent for rebuild to adopt.
QWidget* EditorViewer::makePrompt()
{
    auto* prompt = new QWidget;
    auto* column = new QVBoxLayout(prompt);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel(prompt);
    symbol->setPixmap(Symbols::icon(QStringLiteral("film.stack"), secondaryDark, 40).pixmap(40, 40));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* title = darkLabel(emptyTitle, primaryDark, prompt);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title, 0, Qt::AlignHCenter);
    QLabel* description =
        darkLabel(QStringLiteral("Double-click a clip in the library, or add one from a link or a file."), secondaryDark,
                  prompt);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    column->addWidget(description);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    QPushButton* link = darkButton(QStringLiteral("New Clip from Link…"), prompt);
    connect(link, &QPushButton::clicked, this, [this] {
        if (newClipFromLink)
            newClipFromLink();
    });
    QPushButton* import = darkButton(QStringLiteral("Import File…"), prompt);
    connect(import, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->importFile();
    });
    buttons->addWidget(link);
    buttons->addWidget(import);
    buttons->addStretch(1);
    column->addSpacing(4);
    column->addLayout(buttons);
    column->addStretch(1);
    return prompt;
}

// Dereferences the source unchecked: wanted picks audio only when a selected source exists. The
// transport is hidden, follow supplies the current time, and scrubbing seeks through a weak player
// pointer.
QWidget* EditorViewer::makeAudio()
{
    const std::optional<MediaClip> source = m_model->selectedSource();
    m_audio = new AudioArtView;
    m_audio->setShowsTransport(false);
    m_audio->setPlaying(false);
    m_audio->setTitle(source->title);
    m_audio->setWaveform(source->waveform);
    m_audio->setDuration(source->duration);
    QPointer<PlayerController> player = m_model->player();
    m_audio->onScrub = [player](double seconds) {
        if (player)
            player->seek(seconds);
    };
    return m_audio;
}

// The plan is dereferenced unchecked because wanted picks framing only when one exists. The
// picture layers are sized to the plan's output, with the overlay as both host and stack.
QWidget* EditorViewer::makeFraming(const QSizeF& sourceSize)
{
    m_framing = new ReframingViewer(m_model->player(), m_model->preview(), m_model->framingBinding(), sourceSize);
    m_framing->setDecorations(m_model->services().decorations);
    auto* overlay = new LayerStack;
    const LayoutPlan plan = *m_model->selectedPlan();
    addPictureLayers(overlay, overlay, QSizeF(plan.outputWidth, plan.outputHeight));
    m_resultBadge = new ResultBadge(overlay);
    m_resultBadge->setPlan(plan);
    m_framing->setResultOverlay(overlay);
    return m_framing;
}

QWidget* EditorViewer::makePlayer(const Built& built)
{
    auto* stack = new LayerStack;
    m_playerView = new PlayerView;
    m_playerView->setPlayer(m_model->player());
    m_playerView->setControlsStyle(PlayerView::ControlsStyle::none);
    stack->addLayer(m_playerView);

    // Clicks no layer above takes start or pause the player; the layers are
    // children of this one so their ignored clicks land here.
    auto* clicks = new ClickLayer;
    // The click layer sits above the player view, and the picture layers go inside it.
    stack->addLayer(clicks);
    m_clickLayer = clicks;
    // A click on the click layer pauses the underlying player while playing, and otherwise calls
    // play.
    connect(clicks, &ClickLayer::clicked, this, [this] {
        PlayerController* player = m_model ? m_model->player() : nullptr;
        if (!player)
            return;
        if (player->isPlaying())
            player->player()->pause();
        else
            player->play();
    });
    // Sequence layers exist only in sequence mode, so clip mode's player shows no captions,
    // headline or safe area.
    if (built.sequenceLayers)
        addPictureLayers(clicks, clicks, *built.size);

    // The paused badge appears in clip mode or with video; otherwise an audio-only mark is shown.
    // Both ignore the mouse, so their clicks reach the click layer.
    const bool clipMode = m_model->mode() == EditorModel::ViewMode::clip;
    if (clipMode || built.hasVideo) {
        m_paused = new PausedBadge;
        m_paused->setAttribute(Qt::WA_TransparentForMouseEvents);
        clicks->addCentred(m_paused);
    } else {
        m_audioOnly = darkLabel(audioOnlyText, QColor(255, 255, 255, 128), nullptr);
        QFont title3 = m_audioOnly->font();
        title3.setPointSizeF(title3.pointSizeF() * 1.25);
        m_audioOnly->setFont(title3);
        // The symbol and the text on one line.
        auto* mark = new QWidget;
        auto* row = new QHBoxLayout(mark);
        row->setSpacing(8);
        auto* symbol = new QLabel(mark);
        symbol->setPixmap(Symbols::icon(QStringLiteral("waveform"), QColor(255, 255, 255, 128), 20).pixmap(20, 20));
        row->addWidget(symbol);
        m_audioOnly->setParent(mark);
        row->addWidget(m_audioOnly);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->adjustSize();
        clicks->addCentred(mark);
    }
    // Branding is sized to the output and added after the other layers, so it lies above them.
    if (built.sequenceLayers) {
        m_branding = new BrandingOverlay;
        m_branding->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_branding->setVideoSize(*built.size);
        clicks->addLayer(m_branding);
    }
    // m_safeArea is set only by addPictureLayers in this call. Its toggle is raised so it stays
    // above the branding added after it.
    if (m_safeArea)
        m_safeArea->toggle()->raise();
    return stack;
}

// Records the layer size. The safe-area layer becomes a child of the host rather than a stack
// layer. Captions then headline are added in that order, so the headline lies above the captions,
// and dragging the captions calls moveCaptions.
void EditorViewer::addPictureLayers(QWidget* host, LayerStack* stack, const QSizeF& size)
{
    m_layerSize = size;
    m_safeArea = new SafeAreaLayer(m_model->services().preferences, host);
    m_safeArea->setDecorations(m_model->services().decorations);
    m_safeArea->setVideoSize(size);
    m_captions = new CaptionOverlay;
    m_captions->setVideoSize(size);
    m_captions->setOnMove([this](double centre) { moveCaptions(centre); });
    stack->addLayer(m_captions);
    m_headline = new HeadlineLayer(m_model->headlineBinding());
    m_headline->setVideoSize(size);
    m_headline->setDecorations(m_model->services().decorations);
    m_headline->setEditable(true);
    stack->addLayer(m_headline);
}

// Stores the dragged centre as the custom vertical position in the project's caption style;
// without projects the drag is dropped.
void EditorViewer::moveCaptions(double centre)
{
    ProjectController* projects = m_model ? m_model->services().projects : nullptr;
    if (!projects)
        return;
    // One caption position for the whole sequence, whichever mode it is dragged in.
    CaptionStyle style = projects->current().captionStyle;
    style.customY = centre;
    projects->setCaptionStyle(style);
}

// Time counts as 0 without a player. The paused badge hides while playing or while the sequence is
// building.
void EditorViewer::follow()
{
    if (!m_model)
        return;
    PlayerController* player = m_model->player();
    const double time = player ? player->currentTime() : 0;
    const bool playing = player && player->isPlaying();
    const bool building = m_model->isBuildingSequence();
    m_spinner->setVisible(building);
    if (m_audio)
        m_audio->setCurrentTime(time);
    if (m_paused)
        m_paused->setVisible(!playing && !building);
    if (m_resultBadge)
        if (const std::optional<LayoutPlan> plan = m_model->selectedPlan())
            m_resultBadge->setPlan(*plan);

    const ProjectController* projects = m_model->services().projects;
    const bool captionsOn = projects && projects->current().captionsOn;
    if (m_captions) {
        // Framing mode shows only the selected piece's cues, timed from its in point: a piece
        // starting at 12 seconds with the player at 15 gives caption time 3. Framing mode with no
        // selected piece hides the captions, and sequence mode uses the sequence playhead.
        const bool framing = m_content == Content::framing;
        const std::optional<TimelineClip> clip = m_model->selectedClip();
        const bool shows = captionsOn && (!framing || clip);
        if (shows) {
            m_captions->setCues(framing ? m_model->selectedClipCues() : m_model->captionCues());
            m_captions->setStyle(projects->current().captionStyle);
            m_captions->setTime(framing ? time - clip->inPoint : m_model->sequencePlayhead());
        }
        m_captions->setVisible(shows);
    }
    // The branding and logo are pushed even while hidden. The branding shows only when it is
    // enabled, has content, and the playhead has reached its start time for the total duration.
    if (m_branding) {
        const BrandingStore* store = m_model->services().branding;
        bool shows = false;
        if (store) {
            const Branding& branding = store->branding();
            shows = branding.isEnabled && branding.hasContent() &&
                    m_model->sequencePlayhead() >= branding.startTime(m_model->totalDuration());
            m_branding->setBranding(branding);
            m_branding->setLogo(store->logo());
        }
        m_branding->setVisible(shows);
    }
}

// Resizes are only observed here; every event goes on to the base filter.
bool EditorViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// The main widget fills the picture, and the spinner sits 12 pixels in from the top and right
// edges. An 800-pixel width with a 24-pixel spinner places it at x 764.
void EditorViewer::place()
{
    if (m_main)
        m_main->setGeometry(m_picture->rect());
    const QSize spin = m_spinner->sizeHint();
    m_spinner->setGeometry(m_picture->width() - spin.width() - 12, 12, spin.width(), spin.height());
}

// isHidden reports the banner's own state, even while the viewer itself is not on screen.
bool EditorViewer::bannerShown() const
{
    return !m_banner->isHidden();
}

// Returns the last text set, which stays after the banner is hidden.
QString EditorViewer::bannerText() const
{
    return m_bannerText->text();
}
