/*
 * Binds the three desktop actions to Qt's clipboard, the file revealer and QDesktopServices,
 * replacing any actions set before.
 */
#include "quickcut/QuickCutServices.h"

#include "kit/FileRevealer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

void QuickCutServices::useDesktop()
{
    copyText = [](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    revealFile = &FileRevealer::reveal;
    openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
}
