#pragma once

#include <QString>

class ExportEngine;

// Where a demo's finished export goes: into the demo folder under its own
// name, replacing an older file of that name.
namespace ExportLanding {

// Sets the engine's phase back to idle, moves the exported file to
// folder/name and removes the export's work folder. Throws the move's error
// (the export then stays where it was). Returns the new path.
QString land(ExportEngine* engine, const QString& exported, const QString& folder, const QString& name);

} // namespace ExportLanding
