#pragma once

#include <QString>

// The name of everything the application keeps on disk: its data, cache,
// state and support folders, and the prefix of its scratch folders. It is
// "Trimora", not the application's name, on purpose: the folders, the log and
// the TRIMORA_ environment variables that scripts set (library folder, demo
// runs) share one fixed name, so renaming the application moves no one's
// library.
namespace StorageName {

inline const QString folder = QStringLiteral("Trimora");

} // namespace StorageName
