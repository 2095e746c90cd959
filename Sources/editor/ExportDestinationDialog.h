#pragma once

#include "editor/EditorServices.h"

#include <QString>

#include <optional>

class QWidget;

// The save dialog of an export: one format, its name proposed, an "Export"
// button. Modal to the given window, or to the application without one.
namespace ExportDestinationDialog {

std::optional<QString> ask(const ExportDestinationRequest& request, QWidget* parent);

} // namespace ExportDestinationDialog
