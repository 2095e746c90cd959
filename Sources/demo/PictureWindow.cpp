/*
 * Builds the invisible windows that demo pictures are taken of. show wraps any widget in a
 * top-level window of its own. The other helpers build caption settings views, fix their size with
 * fixWidth and hand them to show. The caller owns the returned window and the content placed
 * inside it.
 */
#include "demo/PictureWindow.h"

#include "captions/CaptionController.h"
#include "captions/CaptionForm.h"
#include "captions/CaptionLookRows.h"
#include "captions/CaptionStyleBinding.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace PictureWindow {

std::unique_ptr<QWidget> show(QWidget* content, const QString& title)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes exactly the size of its content, including any fixed size that fixWidth
    // set.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    // Opacity 0 hides the window from view, and the two attributes keep it from taking clicks or
    // focus.
    window->setWindowOpacity(0);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->adjustSize();
    window->show();
    window->raise();
    return window;
}

std::unique_ptr<QWidget> lookSettings(CaptionController* captions, int width)
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* section = new QGroupBox(QStringLiteral("Look"), form);
    // The binding starts from the controller's current style; captions is dereferenced, so it must
    // not be null.
    auto* binding = new CaptionStyleBinding(captions->style(), form);
    (new QVBoxLayout(section))->addWidget(new CaptionLookRows(binding, section));
    column->addWidget(section);
    // These two connections keep the binding and the controller in step in both directions. The
    // lambda's context is the binding, so the connection ends when the form and its binding are
    // destroyed.
    QObject::connect(binding, &CaptionStyleBinding::changed, captions, &CaptionController::setStyle);
    QObject::connect(captions, &CaptionController::styleChanged, binding,
                     [binding, captions] { binding->set(captions->style()); });
    fixWidth(form, width);
    return show(form, QStringLiteral("Captions"));
}

void fixWidth(QWidget* content, int width)
{
    content->setFixedWidth(width);
    // A widget that reports a height for a given width gets exactly that height; any other widget
    // falls back to the height of its size hint.
    content->setFixedHeight(content->hasHeightForWidth() ? content->heightForWidth(width)
                                                         : content->sizeHint().height());
}

std::unique_ptr<QWidget> captionsPanel(CaptionController* captions, double from, double to,
                                       std::optional<QSizeF> outputSize)
{
    auto* form = new CaptionForm(captions, from, to, outputSize, [] {}, [] {});
    fixWidth(form, CaptionForm::panelWidth);
    return show(form, QStringLiteral("Captions"));
}

} // namespace PictureWindow
