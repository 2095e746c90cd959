#pragma once

#include <QFuture>

#include <functional>

class Alerts;
class DownloaderUpdater;
class QObject;

// The downloader update as the user asks for it from the menu: check (or
// take the answer of a check already under way), say what was found, and
// offer an available release, installing it when the user agrees.
namespace DownloaderUpdateCheck {

// Each step runs on the context's thread and not at all once the context is
// gone; alerts is asked for the alerts at the moment one is shown.
QFuture<void> run(QObject* context, DownloaderUpdater* updater, std::function<Alerts&()> alerts);

} // namespace DownloaderUpdateCheck
