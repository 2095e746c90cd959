#pragma once

#include <QString>

class ExportEngine;

// Brings a finished one-clip export from the engine's work folder into the
// demo folder under its demo name. The engine's phase goes back to idle
// first, unless an ffmpeg of the engine is still running; an older file of
// that name is replaced. Throws DemoError when the file cannot
// be moved there. Gives the new path.
namespace ExportLanding {

QString land(ExportEngine* exporter, const QString& exported, const QString& folder, const QString& name);

} // namespace ExportLanding
