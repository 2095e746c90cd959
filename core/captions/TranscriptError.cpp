/*
 * Builds the debug-log text for each kind of transcript failure, adding the version found or the
 * carried detail.
 */
#include "core/captions/TranscriptError.h"

QString TranscriptError::errorDescription() const
{
    switch (m_kind) {
    case Kind::newerVersion:
        return QStringLiteral("The transcript has version %1, newer than this application reads").arg(m_version);
    case Kind::unreadable:
        return QStringLiteral("Could not read the transcript: ") + m_detail;
    case Kind::invalid:
        return QStringLiteral("The transcript file is not valid: ") + m_detail;
    case Kind::unwritable:
        return QStringLiteral("Could not save the transcript: ") + m_detail;
    }
    return {};
}
