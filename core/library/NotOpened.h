#pragma once

#include <QString>

// Why a file the user opened was not taken into the library, said as one
// sentence that names it. The system's own words never show: they are for
// the debug log.
namespace NotOpened {

// What the file system says of the file now.
struct Facts {
    bool exists = true;
    bool isFolder = false;
    bool readable = true;
};

// `reason` is the error's text: a sentence of the library's own that names
// the file, or the system's words.
QString sentence(const QString& fileName, const QString& reason, const Facts& facts);

} // namespace NotOpened
