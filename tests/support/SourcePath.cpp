// Kept apart from the other helpers: it needs nothing of the application, so
// the core-only checked build links it too.
#include "TestSupport.h"

namespace TestSupport {

QString sourcePath(const QString& relative)
{
    const QString root = QStringLiteral(SNAPKEEL_SOURCE_DIR);
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
}

} // namespace TestSupport
