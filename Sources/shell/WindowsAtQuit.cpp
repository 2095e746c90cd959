#include "shell/WindowsAtQuit.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    return shown;
}

} // namespace

namespace WindowsAtQuit {

void closeAll()
{
    // A menu closing may open no other, but a bound keeps a stubborn one from
    // holding the quit.
    for (int left = 8; left > 0; --left) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    // done() ends a dialog without asking its closeEvent, which a sheet uses
    // to refuse the user's close gestures.
    for (const QPointer<QWidget>& window : shownWindows())
        if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    for (const QPointer<QWidget>& window : shownWindows()) {
        if (!window || !window->isVisible())
            continue;
        if (!window->close() && window)
            window->hide();
    }
}

} // namespace WindowsAtQuit
