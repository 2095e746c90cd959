#pragma once

#include <QString>

// The one line the section picker shows for a failed read or download: the
// last non-empty line of the error's text, without the downloader's "ERROR: "
// prefixes. A text without any non-empty line shows trimmed.
QString failureMessage(const QString& description);

// A failed read of a link's details: a sentence naming the link and the cause
// when the downloader's words tell it (not a link, no video there, no such
// page, a site out of reach), else failureMessage().
QString readFailureMessage(const QString& link, const QString& description);

// A failed download of a queued job: a full disk where the download is
// written (`writesTo`) and a site that sends the video only whole are said
// with the clip's title; the downloader's other failures arrive worded
// already and show as failureMessage().
QString downloadFailureMessage(const QString& clipTitle, const QString& description, const QString& writesTo);
