#pragma once

#include <QString>

// Why a run of ffmpeg or yt-dlp failed, read from what it printed, as a cause
// the user can act on. Only causes the text tells for sure are named; any
// other failure is `unknown`, and the program's own words are for the debug
// log alone.
struct ProgramFailure {
    enum class Cause {
        unknown,
        // No room left on the disk written to.
        diskFull,
        // A file the program was given does not exist; `file` names it.
        fileMissing,
        // A file the program was given holds no media it can read; `file`
        // names it.
        unreadableFile,
        // The downloader was given text that is not a web address.
        notALink,
        // The page holds no video the downloader knows how to take.
        noVideo,
        // The site answered that the page does not exist.
        pageMissing,
        // The site could not be reached: no such host, refused, timed out.
        siteUnreachable,
    };

    Cause cause = Cause::unknown;
    // The path as the program printed it, for the two file causes.
    QString file;

    static ProgramFailure read(const QString& output);

    bool operator==(const ProgramFailure&) const = default;
};
