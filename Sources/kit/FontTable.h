#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

// A free font installed from Debian's packages that stands in for a macOS font.
struct FontFace {
    QString family;   // the typographic family, as Qt and fontconfig name it
    QString style;    // the face within the family
    QString fullName; // unique to this face; the name fontconfig aliases point at
    QString package;  // the Debian package that installs it
    bool operator==(const FontFace&) const = default;
};

// One macOS font the captions, the headline or the branding name, and its stand-in.
struct FontSubstitute {
    QString postScriptName;
    QString fullName;
    FontFace face;
};

// The one font table of the application: every place that measures or draws
// text in a macOS font name, and ffmpeg's subtitle renderer through the
// fontconfig file below, sets the same stand-in face.
namespace FontTable {

const QList<FontSubstitute>& substitutes();

// The stand-in for a macOS PostScript name or full name; nothing for other names.
std::optional<FontFace> face(const QString& name);

// A fontconfig file that gives each stand-in face its macOS names (both
// forms) as families, with the system's folders and rules and a font cache
// of its own in cacheFolder.
QString fontconfigText(const QString& cacheFolder);

// Writes that file into folder when it is missing or differs, and gives its
// path; empty when it cannot be written. The default folder is the cache's.
QString writeFontconfigFile(const QString& folder = QString());

// The environment of a child process whose text rendering must use the table
// (ffmpeg's libass): base with FONTCONFIG_FILE pointing at the written file.
QProcessEnvironment environment(const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment());

// Builds the file's font cache, or brings it up to date, with fc-cache;
// blocks. fontconfig otherwise builds a missing cache inside the first
// program that asks it for a font: the first export drawing text would scan
// every installed font. False when fc-cache is missing, fails or is called
// off (the run then ends at once).
bool buildCache(const std::function<bool()>& cancelled = {});

} // namespace FontTable
