#pragma once

#include "captions/PictureRect.h"

#include <QSizeF>
#include <QToolButton>
#include <QWidget>

class Preferences;

// Shades the bands of a tall frame that the short-video apps cover with
// their own buttons and text. Draws nothing for other frames and never takes
// the pointer. Lay it over the picture, filling the same space.
class SafeAreaGuides : public QWidget {
    Q_OBJECT
public:
    explicit SafeAreaGuides(QWidget* parent = nullptr);

    void setVideoSize(const QSizeF& size);

    // The bands in a view of a size: top, bottom, then the right-hand one
    // between them; none for a frame that is not tall.
    static QList<QRectF> bands(const QSizeF& space, const QSizeF& videoSize);
    // Where the label sits: across the picture, in the middle of the top band.
    static QRectF labelRect(const QSizeF& space, const QSizeF& videoSize);

    static inline const QString label = QStringLiteral("Covered by the apps");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_videoSize;
};

// The small "Guides" switch for the bands, bound to the shared preference;
// hidden for frames that are not tall.
class GuidesToggle : public QToolButton {
    Q_OBJECT
public:
    GuidesToggle(Preferences* preferences, QWidget* parent = nullptr);

    void setVideoSize(const QSizeF& size);

    static inline const QString title = QStringLiteral("Guides");
    static inline const QString help = QStringLiteral(
        "Shade the areas the apps cover with their own buttons and text. Approximate: the apps differ and change.");

private:
    Preferences* m_preferences;
    QSizeF m_videoSize;
};
