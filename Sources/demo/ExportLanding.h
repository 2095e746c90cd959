#pragma once

#include <QString>

// Bringing a finished export into the demo folder, as every scenario that
// exports does once the engine has given it the file.
namespace ExportLanding {

// The name, its extension replaced by the exported file's own (an MP3 clip
// exports MP3, whatever the scenario called the file).
QString landedName(const QString& name, const QString& exported);

// Removes any file of the name in the
// folder (a removal that fails is ignored) and moves the export there; the
// export's work folder goes too. Gives the landed path; throws
// DemoError when the move fails, leaving the export where it was.
QString land(const QString& exported, const QString& folder, const QString& name);

} // namespace ExportLanding
