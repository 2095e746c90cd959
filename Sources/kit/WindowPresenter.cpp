#include "kit/WindowPresenter.h"

#include <QWidget>

namespace WindowPresenter {

void present(QWidget* window, Visibility visibility)
{
    if (visibility == Visibility::hidden) {
        window->setWindowOpacity(0);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->raise();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace WindowPresenter
