#pragma once

#include <QString>
#include <QHash>
#include <QVariant>

#include <functional>
#include <optional>

class AppCoordinator;

// What one run of the program does differently, decided once by whoever
// starts it and handed to the parts it concerns. The defaults are an
// ordinary start.
struct LaunchOptions {
    // A start with files hands them to an instance already running.
    bool joinsRunningInstance = true;
    // The user's settings file is read and written. Off, settings read as
    // fixedPreferences or as absent and nothing is kept.
    bool storesPreferences = true;
    QVariantHash fixedPreferences;
    // The launch opens the Clip Editor when nothing else was opened, probes
    // the video encoder and builds ffmpeg's font cache early and keeps the
    // downloader current. Off, it does none of these and only learns which
    // downloader version is in use.
    bool routineLaunch = true;
    // Players make no sound.
    bool mutesPlayers = false;
    // Windows come forward invisibly, ignoring the mouse and taking no focus.
    bool hidesWindows = false;
    // A yt-dlp taken before every other one found, when it is executable.
    std::optional<QString> standInDownloader;
    // Handed the coordinator once launching has finished.
    std::function<void(AppCoordinator*)> afterLaunch;
};
