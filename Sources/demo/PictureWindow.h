#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CaptionController;

// Windows made only to be pictured: a view that belongs to no application
// window is put in a titled window of its own fitting size, shown with
// opacity 0, ignoring the mouse and taking no focus, so the picture can be
// taken without anyone seeing it. The window goes when the pointer does.
namespace PictureWindow {

std::unique_ptr<QWidget> show(QWidget* content, const QString& title);

// The captions' "Look" settings at a fixed width, editing the controller's
// style as the captions panel does.
std::unique_ptr<QWidget> lookSettings(CaptionController* captions, int width);

} // namespace PictureWindow
