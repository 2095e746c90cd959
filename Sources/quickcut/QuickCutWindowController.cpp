/*
 * Runs one Quick Cut window. It owns the window's PlayerController and QuickCutModel, places the
 * QuickCutView in the root widget the base window provides, and routes keys through
 * QuickCutKeyMap. The constructor and show both set the model's selection first and then call
 * load. load points the player at the file, bounds playback to the selection, seeks to the in
 * point and starts the preview and caption work. windowWillClose stops the preview, the captions
 * and the player before the base class closes the window.
 */
#include "quickcut/QuickCutWindowController.h"

#include "quickcut/QuickCutKeyMap.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutPictureRules.h"
#include "quickcut/QuickCutView.h"
#include "captions/CaptionController.h"
#include "library/PlaybackSource.h"
#include "library/PlayerController.h"
#include "reframe/ReframePreview.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

ClipWindowController::Style panelStyle()
{
    ClipWindowController::Style style;
    style.panel = true;
    style.dark = true;
    style.minSize = QSize(640, 420);
    return style;
}

} // namespace

// The picture rules' fractional size rounded to whole pixels.
QSize QuickCutWindowController::size(const MediaClip& clip)
{
    return QuickCutPictureRules::windowSize(clip).toSize();
}

QuickCutWindowController::QuickCutWindowController(const MediaClip& clip, std::optional<double> inPoint,
                                                   std::optional<double> outPoint, Preferences* preferences,
                                                   const QuickCutServices& services, QObject* parent)
    : ClipWindowController(QStringLiteral("Quick Cut"), size(clip), panelStyle(), new QWidget, parent),
      m_player(new PlayerController(services.playerOptions, this)),
      m_model(new QuickCutModel(clip, inPoint.value_or(0), outPoint.value_or(clip.duration), preferences, this))
{
    // The player and services are set before the view is made, because the view and viewer read
    // services().library in their constructors.
    m_model->setPlayer(m_player);
    m_model->setServices(services);
    // The root the base window hosts; the view fills it.
    QWidget* root = window()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QuickCutView(m_model, m_player, preferences);
    layout->addWidget(m_view);
    connect(m_view, &QuickCutView::subtitleChanged, this, &QuickCutWindowController::showTitle);
    showTitle(m_view->subtitle());

    QPointer<QuickCutWindowController> self(this);
    // The controller is held weakly, so a key that arrives after it is gone goes unhandled.
    keyHandler = [self](QKeyEvent* event) { return self ? self->handleKey(event) : false; };
    load(clip);
}

void QuickCutWindowController::show(const MediaClip& clip, std::optional<double> inPoint,
                                    std::optional<double> outPoint)
{
    // The selection is reset before load, because load reads the in and out points from the model.
    m_model->reset(clip, inPoint.value_or(0), outPoint.value_or(clip.duration));
    // A size the user gave the window by hand gives way to the new clip's.
    if (window())
        window()->resize(size(clip).expandedTo(window()->minimumSize()));
    load(clip);
}

void QuickCutWindowController::load(const MediaClip& clip)
{
    m_player->load(PlaybackSource::file(clip.fileURL), clip.duration);
    // The player stops at the out point and restarts from the in point, so playback keeps to the
    // selection.
    m_player->stopAt = m_model->outPoint();
    m_player->restartAt = m_model->inPoint();
    m_player->seek(m_model->inPoint());
    m_model->preparePreview();
    m_model->prepareCaptions();
}

void QuickCutWindowController::showTitle(const QString& subtitle)
{
    // The title bar carries the clip's title after the window's own.
    if (window())
        window()->setWindowTitle(subtitle.isEmpty() ? QStringLiteral("Quick Cut")
                                                    : QStringLiteral("Quick Cut \u2014 ") + subtitle);
}

bool QuickCutWindowController::handleKey(QKeyEvent* event)
{
    using QuickCutKeyMap::Command;
    // An unmapped key returns false, leaving it to the window's own handling.
    const QuickCutKeyMap::Action action = QuickCutKeyMap::action(event->key(), event->modifiers());
    switch (action.command) {
    case Command::none: return false;
    case Command::save: m_model->save(); break;
    case Command::togglePlay: m_model->togglePlay(); break;
    case Command::close:
        if (window())
            window()->close();
        break;
    // The step is added to the current time, so a negative step seeks backwards.
    case Command::seekBy: m_player->seek(m_player->currentTime() + action.step); break;
    case Command::setIn: m_model->setIn(); break;
    case Command::setOut: m_model->setOut(); break;
    case Command::toIn: m_player->seek(m_model->inPoint()); break;
    case Command::toOut: m_player->seek(m_model->outPoint()); break;
    case Command::sendToEditor: m_model->sendToEditor(); break;
    case Command::playSelection: m_model->playSelection(); break;
    }
    // Every mapped command counts as handled.
    return true;
}

void QuickCutWindowController::windowWillClose()
{
    // A save under way runs on; everything else of the window stops here.
    m_model->preview()->detach();
    m_model->captions()->cancel();
    m_player->invalidate();
    ClipWindowController::windowWillClose();
}
