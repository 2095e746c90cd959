/*
 * Maps each error kind to the text windows show. Only ffmpegFailed and file return their stored
 * payload.
 */
#include "core/export/ExportError.h"

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::ffmpegNotFound:
        return QStringLiteral("ffmpeg not found");
    case Kind::ffmpegFailed:
    case Kind::file:
        return m_payload;
    case Kind::nothingToExport:
        return QStringLiteral("Nothing to export");
    case Kind::engineBusy:
        return QStringLiteral("Another export is running.");
    case Kind::downloadsFolderNotFound:
        return QStringLiteral("Downloads directory not found");
    }
    // Reached only for a value outside the listed kinds.
    return {};
}
