// Writes two debug-log lines and prints the log file's path: the log test runs
// it with a fresh home, so the log location is worked out anew.
#include "core/log/DebugLog.h"

#include <cstdio>

int main()
{
    debugLog(QStringLiteral("Snapkeel launched"));
    writeDebugLog("/some/where/Entry.cpp", 11, QStringLiteral("second\nline"));
    std::printf("%s\n", debugLogFilePath().toUtf8().constData());
    return 0;
}
