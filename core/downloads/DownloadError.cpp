/*
 * Builds the user-facing text from the kind, using the payload only as the missing program's name
 * or as a process error's own message.
 */
#include "core/downloads/DownloadError.h"

QString DownloadError::errorDescription() const
{
    switch (m_kind) {
    case Kind::binaryNotFound:
        return m_payload + QStringLiteral(" not found");
    case Kind::processError:
        return m_payload;
    case Kind::parseError:
        return QStringLiteral("Failed to parse video info");
    case Kind::fileNotFound:
        return QStringLiteral("Downloaded file not found");
    }
    return {};
}
