/*
 * Renders a window into an off-screen image and saves it as a PNG, returning whether a file was
 * written. The image is sized in device pixels, filled with the palette's window colour, painted
 * by the widget tree and encoded in memory. Only then is it handed to AtomicFile, so a failure at
 * any stage logs that stage by file name and writes nothing.
 */
#include "demo/WindowPicture.h"

#include "core/common/AtomicFile.h"
#include "core/log/DebugLog.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace WindowPicture {

bool write(QWidget* window, const QString& path)
{
    // Log lines carry only the file name, never the folder.
    const QString name = QFileInfo(path).fileName();
    if (!window) {
        debugLog(QStringLiteral("[demo] no window for ") + name);
        return false;
    }
    // A window that was never shown has not been laid out yet.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    const qreal scale = window->devicePixelRatioF();
    const QSize points = window->size();
    // Pixel sizes truncate toward zero: an 801×600 point window at ratio 1.5 gives 1201×900, since
    // 1201.5 becomes 1201.
    const QSize pixels(static_cast<int>(std::trunc(points.width() * scale)),
                       static_cast<int>(std::trunc(points.height() * scale)));
    // A window of zero width or height gives an empty size, and so does a ratio small enough to
    // truncate a side to 0; either is refused before any image is allocated.
    if (pixels.isEmpty()) {
        debugLog(QStringLiteral("[demo] snapshot failed for ") + name + QStringLiteral(": the window has no size"));
        return false;
    }
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        debugLog(QStringLiteral("[demo] snapshot failed for ") + name);
        return false;
    }
    // With the ratio set on the image, the painter draws in points and they land on the larger
    // pixel grid.
    image.setDevicePixelRatio(scale);
    image.fill(window->palette().color(QPalette::Window));
    {
        // The painter lives in its own scope so it has finished with the image before the image is
        // encoded.
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A save that reports success but produces no bytes still counts as a failure.
    if (!image.save(&buffer, "PNG") || png.isEmpty()) {
        debugLog(QStringLiteral("[demo] snapshot failed for ") + name + QStringLiteral(": no PNG data"));
        return false;
    }
    try {
        AtomicFile::write(path, png);
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("[demo] could not write ") + name + QStringLiteral(": ") + error.errorDescription());
        return false;
    }
    debugLog(QStringLiteral("[demo] wrote ") + name + QLatin1Char(' ') + QString::number(image.width()) +
             QLatin1Char('x') + QString::number(image.height()));
    return true;
}

} // namespace WindowPicture
