#pragma once

#include "core/downloads/DownloaderRelease.h"

#include <QString>

// Why a file of the downloader's release service could not be fetched, and
// the one sentence that says so: for the release record a check reads, and
// for the files an install downloads. The network library's own words are
// for the debug log alone.
struct FetchFailure {
    enum class Cause {
        // The address is not https (plain http is allowed only on this machine).
        insecureAddress,
        // The server sent the request on to such an address.
        insecureRedirect,
        // The server answered with a status outside 200–299.
        status,
        // The host could not be found or connected to.
        unreachable,
        // The host stopped answering for longer than the request waits.
        timedOut,
        // The secure connection could not be set up.
        insecureConnection,
        // No answer at all, or one that broke off.
        noAnswer,
    };

    Cause cause = Cause::noAnswer;
    // The host asked, for the causes that name it.
    QString host;
    // The status of `status`.
    int status = 0;

    // "Could not download " + what + ": " + the cause, for a file an install fetches.
    QString downloadSentence(const QString& what) const;
    // "Could not check for a newer downloader: " + the cause.
    QString checkSentence() const;
    // The same for a release record that could not be read.
    static QString checkSentence(DownloaderRelease::ParseError::Kind kind);

    bool operator==(const FetchFailure&) const = default;
};
