/*
 * Catches Ctrl+Q in any window and a quit event sent to the application, and routes both to one
 * quit callback.
 */
#include "shell/QuitRequests.h"

#include <QCoreApplication>
#include <QKeyEvent>

QuitRequests::QuitRequests(std::function<void()> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitRequests::~QuitRequests()
{
    // The application may already be gone when this object is destroyed, so its filter is removed
    // only if it still exists.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuitRequests::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Quit:
        // Only a quit event sent to the application object counts; one sent to another object goes
        // on unchanged.
        if (watched != QCoreApplication::instance())
            return false;
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The comparison needs exactly Control with Q, so Ctrl+Shift+Q passes through.
        if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
            return false;
        break;
    }
    default:
        return false;
    }
    // Returning true swallows the event, so Qt goes no further with it.
    if (m_quit)
        m_quit();
    return true;
}
