/*
 * Asks for an export path with a save dialog limited to the request's format: mp4, or mp3 for any
 * other format. It proposes the request's name and suffix. It returns nullopt when the dialog is
 * cancelled or no file is chosen.
 */
#include "editor/ExportDestinationDialog.h"

#include <QFileDialog>

namespace ExportDestinationDialog {

std::optional<QString> ask(const ExportDestinationRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const bool movie = request.format == OutputFormat::mp4;
    dialog.setNameFilter(movie ? QStringLiteral("MPEG-4 movie (*.mp4)") : QStringLiteral("MP3 audio (*.mp3)"));
    dialog.setDefaultSuffix(movie ? QStringLiteral("mp4") : QStringLiteral("mp3"));
    // With an empty folder, the dialog keeps its own starting directory.
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    dialog.selectFile(request.proposedName);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace ExportDestinationDialog
