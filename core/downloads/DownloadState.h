#pragma once

#include <QString>

// What one download engine is doing, for the window that started its job.
struct DownloadState {
    enum class Case { idle, fetchingInfo, downloading, generatingWaveform, failed, completed, trimming };

    Case kind = Case::idle;
    double progress = 0;  // downloading: 0…1
    QString text;         // failed: the message; completed: the file path

    static DownloadState idle() { return {}; }
    static DownloadState fetchingInfo() { return {Case::fetchingInfo, 0, {}}; }
    static DownloadState downloading(double progress) { return {Case::downloading, progress, {}}; }
    static DownloadState generatingWaveform() { return {Case::generatingWaveform, 0, {}}; }
    static DownloadState failed(const QString& message) { return {Case::failed, 0, message}; }
    static DownloadState completed(const QString& filePath) { return {Case::completed, 0, filePath}; }
    static DownloadState trimming() { return {Case::trimming, 0, {}}; }

    bool operator==(const DownloadState&) const = default;
};
