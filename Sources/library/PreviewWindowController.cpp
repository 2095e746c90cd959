/*
 * Builds and drives the preview window. A black root holds a bar with the subtitle and three
 * toolbar buttons, plus a stage with the video view, the audio art view, a floating hints capsule
 * and a toast overlay. Keys, both context menus and the buttons all call the model's
 * PreviewActions, which makeActions fills in. Quick Cut, Add to Editor and Save only emit signals
 * carrying the current clip. refresh re-reads the clip from the library by the model's id and
 * updates the title, subtitle, visible view and hints. It runs on clip, flash, toast and library
 * changes and on stage hover or resize.
 */
#include "library/PreviewWindowController.h"

#include "library/AudioArtView.h"
#include "library/ClipLibrary.h"
#include "library/PlaybackSource.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "library/PreviewModel.h"
#include "kit/ActionMenuItem.h"
#include "kit/KeyCap.h"
#include "kit/KeyNames.h"
#include "kit/Symbols.h"
#include "kit/ToastCenter.h"
#include "kit/ToastOverlay.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rounds the model's fractional size, so 760×427.5 becomes 760×428.
QSize contentSize(const MediaClip& clip)
{
    const QSizeF size = PreviewModel::size(clip);
    return QSize(qRound(size.width()), qRound(size.height()));
}

} // namespace

QWidget* PreviewWindowController::makeRoot()
{
    auto* root = new QWidget;
    // Without auto-fill the black Window colour set below would not be painted.
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::black);
    root->setPalette(palette);
    return root;
}

PreviewWindowController::PreviewWindowController(const MediaClip& clip, ClipLibrary* library, QObject* parent)
    : PreviewWindowController(clip, library, MediaPlayer::Options(), parent)
{
}

PreviewWindowController::PreviewWindowController(const MediaClip& clip, ClipLibrary* library,
                                                 const MediaPlayer::Options& playerOptions, QObject* parent)
    : ClipWindowController(clip.title, contentSize(clip), Style{true, true, false, false, QSize(640, 280)}, makeRoot(),
                           parent),
      m_library(library), m_player(new PlayerController(playerOptions, this)), m_model(new PreviewModel(clip.id, this)),
      m_toasts(new ToastCenter(this)), m_menu(new QMenu)
{
    // The pointer from makeRoot is not kept, so the root is found again among the window's direct
    // children. An empty name matches any direct child widget.
    QWidget* root = window()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title bar's subtitle and toolbar, as a bar of the window's own.
    auto* bar = new QWidget;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 6, 10, 6);
    m_subtitle = new QLabel;
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    barLayout->addWidget(m_subtitle, 1);
    // The prominent button gets a white icon on a blue rounded background; the others get a light
    // grey icon and the default look.
    const auto button = [&](const QString& label, const QString& symbol, const QString& help, bool prominent) {
        auto* b = new QToolButton;
        b->setText(label);
        b->setIcon(Symbols::icon(symbol, prominent ? Qt::white : QColor(220, 220, 220)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(help);
        if (prominent)
            b->setStyleSheet(QStringLiteral("QToolButton { background: #0a84ff; color: white; border-radius: 6px; padding: 3px 8px; }"));
        barLayout->addWidget(b);
        return b;
    };
    QToolButton* save = button(QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"),
                               KeyNames::help(QStringLiteral("Save the whole clip to Downloads"), QKeySequence::Save), false);
    QToolButton* add = button(QStringLiteral("Add to Editor"), QStringLiteral("rectangle.stack.badge.plus"),
                              QStringLiteral("Add this clip to the Clip Editor sequence (E)"), false);
    QToolButton* cut = button(QStringLiteral("Quick Cut"), QStringLiteral("scissors"),
                              QStringLiteral("Trim this clip and save the piece you want (T)"), true);
    column->addWidget(bar);

    m_stage = new QWidget;
    // Mouse tracking and the event filter feed hover and resize into refresh, which places and
    // shows the hints.
    m_stage->setMouseTracking(true);
    m_stage->installEventFilter(this);
    auto* stageLayout = new QVBoxLayout(m_stage);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    m_video = new PlayerView;
    m_video->setPlayer(m_player);
    m_video->setControlsStyle(PlayerView::ControlsStyle::floating);
    m_video->setContextMenu(m_menu);
    stageLayout->addWidget(m_video);
    m_audio = new AudioArtView;
    m_audio->setShowsTransport(true);
    // A custom policy makes the view emit customContextMenuRequested, which is answered below with
    // a menu built on the spot.
    m_audio->setContextMenuPolicy(Qt::CustomContextMenu);
    stageLayout->addWidget(m_audio);
    column->addWidget(m_stage, 1);

    // The shortcut hints: a capsule of key caps near the top, never taking clicks.
    m_hints = new QWidget(m_stage);
    m_hints->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hints->setStyleSheet(QStringLiteral("background: rgba(40, 40, 44, 0.85); border-radius: 13px;"));
    auto* hintRow = new QHBoxLayout(m_hints);
    hintRow->setContentsMargins(12, 6, 12, 6);
    hintRow->setSpacing(14);
    for (const auto& [key, label] : {std::pair{QStringLiteral("T"), QStringLiteral("Quick Cut")},
                                     std::pair{QStringLiteral("E"), QStringLiteral("Editor")},
                                     std::pair{KeyNames::cap(QKeySequence::Save), QStringLiteral("Save")},
                                     std::pair{QStringLiteral("Space"), QStringLiteral("Play")}}) {
        auto* hint = new QHBoxLayout;
        hint->setSpacing(5);
        // The caps are drawn in the bar's light text colour, not the window's.
        auto* cap = new KeyCap(key);
        QPalette barColours = cap->palette();
        barColours.setColor(QPalette::WindowText, QColor(235, 235, 245));
        cap->setPalette(barColours);
        hint->addWidget(cap);
        auto* text = new QLabel(label);
        text->setStyleSheet(QStringLiteral("background: transparent; color: rgba(235, 235, 245, 0.6);"));
        hint->addWidget(text);
        hintRow->addLayout(hint);
    }
    new ToastOverlay(m_toasts, m_stage);

    makeActions();
    populate(m_menu);
    connect(save, &QToolButton::clicked, this, [this] { m_model->actions.saveFull(); });
    connect(add, &QToolButton::clicked, this, [this] { m_model->actions.openEditor(); });
    connect(cut, &QToolButton::clicked, this, [this] { m_model->actions.quickCut(); });
    // The menu lives only for this request, and exec blocks until it closes. Its entries call the
    // same actions as the shared menu.
    connect(m_audio, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Quick Cut"), [this] { m_model->actions.quickCut(); });
        menu.addAction(QStringLiteral("Add to Clip Editor"), [this] { m_model->actions.openEditor(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Save to Downloads"), [this] { m_model->actions.saveFull(); });
        menu.exec(m_audio->mapToGlobal(at));
    });
    m_audio->onToggle = [this] { m_model->actions.togglePlayback(); };
    // Scrubbing seeks the player directly, while the toggle goes through the shared action.
    m_audio->onScrub = [this](double seconds) { m_player->seek(seconds); };

    // The handler can outlive the controller. Once the controller is gone it reports the key as
    // unhandled instead of calling into it.
    QPointer<PreviewWindowController> self(this);
    keyHandler = [self](QKeyEvent* event) { return self ? self->handleKey(event) : false; };

    connect(m_model, &PreviewModel::clipIDChanged, this, &PreviewWindowController::refresh);
    connect(m_model, &PreviewModel::hintsFlashingChanged, this, &PreviewWindowController::refresh);
    connect(m_toasts, &ToastCenter::currentChanged, this, &PreviewWindowController::refresh);
    connect(library, &ClipLibrary::clipsChanged, this, &PreviewWindowController::refresh);
    // The audio view's transport follows the player's time, playing state and duration.
    connect(m_player, &PlayerController::currentTimeChanged, m_audio, &AudioArtView::setCurrentTime);
    connect(m_player, &PlayerController::isPlayingChanged, m_audio, &AudioArtView::setPlaying);
    connect(m_player, &PlayerController::durationChanged, m_audio, &AudioArtView::setDuration);

    // Loading last means its refresh finds every widget and connection in place.
    load(clip);
}

PreviewWindowController::~PreviewWindowController()
{
    // The menu was created without a parent, so nothing else deletes it.
    delete m_menu;
}

std::optional<MediaClip> PreviewWindowController::currentClip() const
{
    // This is empty whenever the library gives no clip for the id; refresh then shows the no-clip
    // state and the actions do nothing.
    return m_library->clip(m_model->clipID());
}

void PreviewWindowController::load(const MediaClip& clip)
{
    // Clearing both bounds keeps settings left from earlier playback from applying to the new
    // clip.
    m_player->stopAt.reset();
    m_player->restartAt.reset();
    m_player->load(PlaybackSource::file(clip.fileURL), clip.duration);
    m_player->play();
    m_model->flashHints();
    refresh();
}

void PreviewWindowController::showSaved(const QString& path)
{
    m_toasts->show(ToastMessage{QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89),
                                QStringLiteral("Saved \u201C") + QFileInfo(path).fileName() + QStringLiteral("\u201D"),
                                path},
                   6);
}

void PreviewWindowController::show(const MediaClip& clip)
{
    // The id is set before load so the refresh inside load reads the new clip. Dismissing the
    // toast lets the flashed hints appear.
    m_model->setClipID(clip.id);
    m_toasts->dismiss();
    if (window())
        window()->resize(contentSize(clip).expandedTo(window()->minimumSize()));
    load(clip);
}

bool PreviewWindowController::hintsVisible() const
{
    // Hovering or a running flash shows the hints, but any current toast hides them.
    return (m_hovering || m_model->hintsFlashing()) && !m_toasts->current();
}

void PreviewWindowController::refresh()
{
    const std::optional<MediaClip> clip = currentClip();
    // With no clip the title falls back to the app name.
    if (window())
        window()->setWindowTitle(clip ? clip->title : QStringLiteral("Snapkeel"));
    m_subtitle->setText(PreviewModel::subtitle(clip));
    // Without a clip both views are hidden.
    m_video->setVisible(clip && clip->kind == MediaKind::video);
    m_audio->setVisible(clip && clip->kind == MediaKind::audio);
    if (clip && clip->kind == MediaKind::audio) {
        m_audio->setTitle(clip->title);
        m_audio->setWaveform(clip->waveform);
        m_audio->setDuration(clip->duration);
    }
    // The size is taken before centring so the width is current. A 760-wide stage and a 300-wide
    // capsule give x = 230 at y = 12.
    m_hints->adjustSize();
    m_hints->move((m_stage->width() - m_hints->width()) / 2, 12);
    m_hints->setVisible(hintsVisible());
    // Raising keeps the capsule above the views and the toast overlay, which are its siblings on
    // the stage.
    m_hints->raise();
}

bool PreviewWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage) {
        // Enter and Leave set the hover flag that hintsVisible reads. A resize needs refresh to
        // re-centre the hints.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            m_hovering = event->type() == QEvent::Enter;
            refresh();
        } else if (event->type() == QEvent::Resize) {
            refresh();
        }
    }
    // Every event still reaches the base filter, whether or not it was handled here.
    return ClipWindowController::eventFilter(watched, event);
}

bool PreviewWindowController::handleKey(QKeyEvent* event)
{
    using Command = PreviewModel::Command;
    // The short arrow steps move 1 second from the current time and the Shift steps 5, with no
    // bounds applied here. Returning true consumes the key, and none lets it pass on.
    switch (PreviewModel::command(event->key(), event->modifiers(), event->text())) {
    case Command::seekBack: m_player->seek(m_player->currentTime() - 1); return true;
    case Command::seekBackLong: m_player->seek(m_player->currentTime() - 5); return true;
    case Command::seekForward: m_player->seek(m_player->currentTime() + 1); return true;
    case Command::seekForwardLong: m_player->seek(m_player->currentTime() + 5); return true;
    case Command::togglePlayback: m_model->actions.togglePlayback(); return true;
    case Command::close: m_model->actions.close(); return true;
    case Command::quickCut: m_model->actions.quickCut(); return true;
    case Command::openEditor: m_model->actions.openEditor(); return true;
    case Command::saveFull: m_model->actions.saveFull(); return true;
    case Command::none: return false;
    }
    // This is reached only for a value outside the enum.
    return false;
}

void PreviewWindowController::makeActions()
{
    // Each closure holds a QPointer, so calling a stored action after the controller is destroyed
    // does nothing.
    QPointer<PreviewWindowController> self(this);
    m_model->actions.quickCut = [self] {
        if (!self)
            return;
        if (const std::optional<MediaClip> clip = self->currentClip()) {
            // Playback pauses before Quick Cut or Add to Editor hand the clip on; saving leaves
            // playback running.
            self->m_player->player()->pause();
            emit self->quickCutRequested(*clip);
        }
    };
    m_model->actions.openEditor = [self] {
        if (!self)
            return;
        if (const std::optional<MediaClip> clip = self->currentClip()) {
            self->m_player->player()->pause();
            emit self->addToEditorRequested(*clip);
        }
    };
    m_model->actions.saveFull = [self] {
        if (!self)
            return;
        const std::optional<MediaClip> clip = self->currentClip();
        if (!clip)
            return;
        emit self->saveFullRequested(*clip);
    };
    m_model->actions.togglePlayback = [self] {
        if (!self)
            return;
        if (self->m_player->isPlaying())
            self->m_player->player()->pause();
        else
            self->m_player->play();
    };
    m_model->actions.close = [self] {
        if (self && self->window())
            self->window()->close();
    };
}

void PreviewWindowController::populate(QMenu* menu)
{
    // The item stores a pointer to a PreviewActions member and calls whatever closure the model
    // holds when triggered, not a copy taken now. The key text is the lowercase letter, or a space
    // for Play / Pause.
    const auto add = [this, menu](const QString& title, const QString& key, Qt::KeyboardModifiers modifiers,
                                  std::function<void()> PreviewActions::*action) {
        menu->addAction(new ActionMenuItem(title, key, modifiers, [this, action] { (m_model->actions.*action)(); }, menu));
    };
    add(QStringLiteral("Quick Cut"), QStringLiteral("t"), Qt::NoModifier, &PreviewActions::quickCut);
    add(QStringLiteral("Add to Clip Editor"), QStringLiteral("e"), Qt::NoModifier, &PreviewActions::openEditor);
    menu->addSeparator();
    add(QStringLiteral("Save to Downloads"), QStringLiteral("s"), Qt::ControlModifier, &PreviewActions::saveFull);
    add(QStringLiteral("Play / Pause"), QStringLiteral(" "), Qt::NoModifier, &PreviewActions::togglePlayback);
    menu->addSeparator();
    add(QStringLiteral("Close"), QStringLiteral("w"), Qt::ControlModifier, &PreviewActions::close);
}

void PreviewWindowController::windowWillClose()
{
    // The player is invalidated before the base class handles the close.
    m_player->invalidate();
    ClipWindowController::windowWillClose();
}
