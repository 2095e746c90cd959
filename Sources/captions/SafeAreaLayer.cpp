/*
 * Owns nothing itself. It creates the guides and the toggle as children of the container, and
 * re-places them whenever the container resizes, the preference changes, or the video size or
 * decorations change. The guides fill the container; the toggle sits in the bottom-right corner.
 */
#include "captions/SafeAreaLayer.h"

#include "captions/SafeAreaGuides.h"
#include "kit/Preferences.h"
#include "kit/ViewerDecorations.h"

#include <QEvent>
#include <QWidget>

namespace {
constexpr int togglePadding = 6;
} // namespace

SafeAreaLayer::SafeAreaLayer(Preferences* preferences, QWidget* container)
    : QObject(container)
    , m_preferences(preferences)
    , m_container(container)
    , m_guides(new SafeAreaGuides(container))
    , m_toggle(new GuidesToggle(preferences, container))
{
    // Keeps the bands beneath and the toggle above the layers the host stacks in between.
    m_guides->lower();
    m_toggle->raise();
    // Watches the container for resizes, since the two widgets are its children and are not laid
    // out.
    container->installEventFilter(this);
    connect(m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == Preferences::viewerShowSafeArea)
            place();
    });
    place();
}

void SafeAreaLayer::setVideoSize(const QSizeF& size)
{
    m_guides->setVideoSize(size);
    m_toggle->setVideoSize(size);
    place();
}

void SafeAreaLayer::setDecorations(const ViewerDecorations* decorations)
{
    m_decorations = decorations;
    place();
}

void SafeAreaLayer::place()
{
    m_guides->setGeometry(m_container->rect());
    // Visible only when the preference is on and no decorations leave guides off.
    m_guides->setVisible(m_preferences->flag(Preferences::viewerShowSafeArea, true) &&
                        !(m_decorations && m_decorations->hidesGuides()));
    const QSize hint = m_toggle->sizeHint();
    // The toggle sits at its size hint, 6 points in from the right and bottom edges.
    m_toggle->setGeometry(m_container->width() - hint.width() - togglePadding,
                          m_container->height() - hint.height() - togglePadding, hint.width(), hint.height());
}

bool SafeAreaLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
