/*
 * Builds the "New Clip from Link" window around a picker model and its view, and maps the window's
 * keys onto model and view actions. The constructor puts the view in the window's root widget and
 * keeps the window title in step with the view's title. A close asked for by the model closes the
 * window. Closing the window shuts the model down before the base class does its own closing work.
 */
#include "picker/SectionPickerWindowController.h"

#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "picker/SectionPickerView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

SectionPickerWindowController::SectionPickerWindowController(SectionPickerModel::Services services,
                                                             DownloaderUpdater* updater, QObject* parent)
    : ClipWindowController(QStringLiteral("New Clip from Link"), QSize(780, 700),
                           Style{true, true, false, false, QSize(680, 600)}, new QWidget, parent),
      m_model(new SectionPickerModel(std::move(services), this)), m_view(nullptr)
{
    // The root is the window's first direct child widget; the view fills it edge to edge with no
    // margins.
    QWidget* root = window()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SectionPickerView(m_model, updater);
    layout->addWidget(m_view);
    connect(m_view, &SectionPickerView::titleChanged, this, &SectionPickerWindowController::followTitle);
    // Called once by hand so the title is right before the view first signals a change.
    followTitle();

    // Both callbacks can outlive the controller, so they hold it through a guarded pointer and do
    // nothing once it is gone.
    QPointer<SectionPickerWindowController> self(this);
    connect(m_model, &SectionPickerModel::closeRequested, this, [self] {
        if (self && self->window())
            self->window()->close();
    });
    // Once the controller is gone, every key counts as unused.
    keyHandler = [self](QKeyEvent* event) { return self && self->handleKey(event); };
}

SectionPickerWindowController::~SectionPickerWindowController() = default;

void SectionPickerWindowController::followTitle()
{
    // Linux title bars have no subtitle line: it follows the title.
    const QString subtitle = m_view->subtitle();
    // For a title "Clip" and subtitle "Intro" this gives "Clip — Intro"; with an empty subtitle it
    // gives just "Clip".
    window()->setWindowTitle(subtitle.isEmpty() ? m_view->title() : m_view->title() + QStringLiteral(" \u2014 ") + subtitle);
}

bool SectionPickerWindowController::handleKey(QKeyEvent* event)
{
    // Ctrl stands for Command, Meta for Control and Alt for Option; keypad
    // and other flags do not count.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        window()->close();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Only these exact modifier sets enqueue; plain Return falls through to return false so
        // other handlers still see it.
        if (mods == Qt::ControlModifier) {
            m_model->enqueue(false, true);
            return true;
        }
        if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
            m_model->enqueue(false, false);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        // Arrows ignore every modifier except Shift, which is handed to the model along with the
        // direction.
        m_model->nudge(key == Qt::Key_Right, mods.testFlag(Qt::ShiftModifier));
        return true;
    }
    if (key == Qt::Key_Space && mods == Qt::NoModifier) {
        // Without a stream, Space is passed on unused.
        if (!m_model->usesStream())
            return false;
        m_view->togglePlayback();
        return true;
    }
    if (key == Qt::Key_I && mods == Qt::NoModifier) {
        m_model->setIn();
        return true;
    }
    if (key == Qt::Key_O && mods == Qt::NoModifier) {
        m_model->setOut();
        return true;
    }
    if (key == Qt::Key_W && mods == Qt::ControlModifier) {
        window()->close();
        return true;
    }
    return false;
}

void SectionPickerWindowController::windowWillClose()
{
    // The model stops first, while the window and view it works with still exist.
    m_model->shutdown();
    ClipWindowController::windowWillClose();
}
