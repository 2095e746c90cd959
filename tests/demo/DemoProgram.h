#pragma once

// The built program and its demo outputs, for the tests that run it whole.

#include <QDir>
#include <QFile>
#include <QString>

namespace DemoProgram {

inline QString path()
{
    return QDir::cleanPath(QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QStringLiteral("/../../Sources/snapkeel"));
}

// A text file's contents, "<missing>" when it cannot be read.
inline QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

} // namespace DemoProgram
