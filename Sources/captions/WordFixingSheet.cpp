/*
 * Builds the modal word-fixing dialog as a margin-free column holding one CaptionEditor for the
 * given in and out points, sized to the editor's sheet size.
 */
#include "captions/WordFixingSheet.h"

#include "library/PlayerController.h"

#include <QPointer>
#include <QVBoxLayout>

WordFixingSheet::WordFixingSheet(CaptionController* controller, double inPoint, double outPoint,
                                 PlayerController* player, CaptionEditor::Done done, QWidget* window)
    : QDialog(window)
{
    setWindowTitle(QStringLiteral("Fix Words"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (controller) {
        // A QPointer empties itself when the player is destroyed, so a line clicked after that
        // seeks nothing.
        const QPointer<PlayerController> seeker(player);
        m_editor = new CaptionEditor(
            controller, inPoint, outPoint,
            [seeker](double seconds) {
                if (seeker)
                    seeker->seek(seconds);
            },
            done ? std::move(done) : CaptionEditor::Done([this] { close(); }));
        column->addWidget(m_editor);
    }
    resize(CaptionEditor::sheetSize);
}
