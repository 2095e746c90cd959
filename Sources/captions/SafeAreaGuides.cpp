/*
 * Paints the covered bands of a tall frame and provides the toggle that switches them. The bands
 * are fractions of the fitted picture from `PlatformSafeArea`, and `paintEvent` recomputes them at
 * the widget's current size. The toggle reads and writes the shared preference and follows its
 * changes from other toggles.
 */
#include "captions/SafeAreaGuides.h"

#include "core/captions/PlatformSafeArea.h"
#include "kit/Preferences.h"

#include <QPainter>

#include <algorithm>

namespace {
// The label's height in points, shrunk to the top band when that band is shorter.
constexpr double labelHeight = 16;
const QColor red(255, 59, 48); // the system red

// Negative sizes become zero, so a picture too short for its bands yields empty bands rather than
// inverted ones.
QRectF band(double x, double y, double width, double height)
{
    return {x, y, std::max(width, 0.0), std::max(height, 0.0)};
}
} // namespace

SafeAreaGuides::SafeAreaGuides(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SafeAreaGuides::setVideoSize(const QSizeF& size)
{
    if (m_videoSize == size)
        return;
    m_videoSize = size;
    update();
}

QList<QRectF> SafeAreaGuides::bands(const QSizeF& space, const QSizeF& videoSize)
{
    if (!PlatformSafeArea::applies(videoSize.width(), videoSize.height()))
        return {};
    const QRectF pic = PictureRect(space, videoSize).rect;
    // Top and bottom bands scale with the picture's height, and the right band with its width.
    const double top = PlatformSafeArea::top * pic.height();
    const double bottom = PlatformSafeArea::bottom * pic.height();
    const double right = PlatformSafeArea::trailing * pic.width();
    // The right band runs only between the top and bottom bands, so no area is shaded twice.
    return {band(pic.left(), pic.top(), pic.width(), top),
            band(pic.left(), pic.bottom() - bottom, pic.width(), bottom),
            band(pic.right() - right, pic.top() + top, right, pic.height() - top - bottom)};
}

QRectF SafeAreaGuides::labelRect(const QSizeF& space, const QSizeF& videoSize)
{
    const QRectF pic = PictureRect(space, videoSize).rect;
    const double top = PlatformSafeArea::top * pic.height();
    // Vertically centres the label in the top band. A 40-point band gives a 12-point offset and a
    // 16-point height; a 10-point band gives no offset and a 10-point height.
    return {pic.left(), pic.top() + std::max((top - labelHeight) / 2, 0.0), pic.width(), std::min(top, labelHeight)};
}

void SafeAreaGuides::paintEvent(QPaintEvent*)
{
    const QList<QRectF> shaded = bands(QSizeF(size()), m_videoSize);
    if (shaded.isEmpty())
        return;
    QPainter painter(this);
    // The outline is 55% opaque and the fill 16%.
    QPen dashes(QColor(red.red(), red.green(), red.blue(), qRound(255 * 0.55)), 1);
    dashes.setDashPattern({4, 3});
    for (const QRectF& area : shaded) {
        painter.fillRect(area, QColor(red.red(), red.green(), red.blue(), qRound(255 * 0.16)));
        // Outlines are skipped for bands one point thin or less, where an inset rectangle would
        // have no room.
        if (area.width() > 1 && area.height() > 1) {
            painter.setPen(dashes);
            painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, qRound(255 * 0.8)));
    painter.drawText(labelRect(QSizeF(size()), m_videoSize), Qt::AlignCenter | Qt::TextSingleLine, label);
}

GuidesToggle::GuidesToggle(Preferences* preferences, QWidget* parent)
    : QToolButton(parent), m_preferences(preferences)
{
    setText(title);
    setToolTip(help);
    setCheckable(true);
    setCursor(Qt::ArrowCursor);
    QFont mini = font();
    // Two points smaller than the default font, but at least 8.
    mini.setPointSizeF(std::max(8.0, mini.pointSizeF() - 2));
    setFont(mini);
    // The guides are on unless the preference says otherwise.
    setChecked(m_preferences->flag(Preferences::viewerShowSafeArea, true));
    connect(this, &QToolButton::toggled, this,
            [this](bool on) { m_preferences->setValue(Preferences::viewerShowSafeArea, on); });
    // Follows changes made from other viewers. When the state already matches, `setChecked` emits
    // no `toggled`, so the write-back stops after one round.
    connect(m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == Preferences::viewerShowSafeArea)
            setChecked(m_preferences->flag(Preferences::viewerShowSafeArea, true));
    });
    // Stays hidden until `setVideoSize` sees a frame the safe area applies to.
    hide();
}

void GuidesToggle::setVideoSize(const QSizeF& size)
{
    m_videoSize = size;
    setVisible(PlatformSafeArea::applies(size.width(), size.height()));
}
