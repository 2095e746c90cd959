#pragma once

// The real program as the demo tests start it, and the files it leaves.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace DemoProgram {

inline QString snapkeelPath()
{
    return QDir::cleanPath(QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QStringLiteral("/../../Sources/snapkeel"));
}

// A text file's content, or "<missing>".
inline QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

} // namespace DemoProgram
