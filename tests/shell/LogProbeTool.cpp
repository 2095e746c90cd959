// Writes two debug-log lines and prints the log file's path: the log test runs
// it with a fresh home, so the log location is worked out anew.
#include "log/DebugLog.h"

#include <cstdio>

int main()
{
    debugLog(QStringLiteral("Snapkeel launched"));
    debugLog(QStringLiteral("second\nline"), QStringLiteral("Trimora"), "/some/where/Entry.cpp", 11);
    std::printf("%s\n", debugLogFilePath().toUtf8().constData());
    return 0;
}
