#pragma once

#include <QString>

// The one line the section picker shows for a failed read or download: the
// last non-empty line of the error's text, without the downloader's "ERROR: "
// prefixes. A text without any non-empty line shows trimmed.
QString failureMessage(const QString& description);
