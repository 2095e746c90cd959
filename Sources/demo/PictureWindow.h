#pragma once

#include <QString>
#include <QWidget>

#include <QSizeF>

#include <memory>
#include <optional>

class CaptionController;

// Windows made only to be pictured: a view that belongs to no application
// window is put in a titled window of its own fitting size, shown with
// opacity 0, ignoring the mouse and taking no focus, so the picture can be
// taken without anyone seeing it. The window goes when the pointer does.
namespace PictureWindow {

std::unique_ptr<QWidget> show(QWidget* content, const QString& title);

// Fixes the content at the width and at the height it needs there: a look
// gallery answers its size hint for as many columns as it can ever show, so
// a panel narrower than that would be cut off below.
void fixWidth(QWidget* content, int width);

// The captions panel of the selection from … to as Quick Cut shows it, at
// the panel's width.
std::unique_ptr<QWidget> captionsPanel(CaptionController* captions, double from, double to,
                                       std::optional<QSizeF> outputSize);

// The captions' "Look" settings at a fixed width, editing the controller's
// style as the captions panel does.
std::unique_ptr<QWidget> lookSettings(CaptionController* captions, int width);

} // namespace PictureWindow
