#pragma once

#include <QString>

// Shows a file in the desktop's file manager, selected: through the file
// manager's D-Bus interface (org.freedesktop.FileManager1.ShowItems) when one
// answers, else by opening the folder that holds it.
namespace FileRevealer {

void reveal(const QString& path);

} // namespace FileRevealer
