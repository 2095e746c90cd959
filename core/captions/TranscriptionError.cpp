/*
 * Maps each transcription failure to the sentence a caption panel shows. Where the kind carries a
 * payload, the sentence adds the language's display name, the extraction output or the folder
 * path.
 */
#include "core/captions/TranscriptionError.h"

QString TranscriptionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::languageUnsupported:
        return QStringLiteral("Captions are not available in ") + m_payload
               + QStringLiteral(" on this computer. Choose another language.");
    case Kind::audioExtractionFailed:
        return QStringLiteral("Could not read the clip's sound. ") + m_payload;
    case Kind::noAudio:
        return QStringLiteral("This clip has no sound to caption.");
    case Kind::unavailable:
        return QStringLiteral("Speech recognition is not available on this computer.");
    case Kind::notAllowed:
        return QStringLiteral("Snapkeel is not allowed to use speech recognition. Allow it in the system settings.");
    case Kind::scratchFolderFailed:
        return QStringLiteral("Could not create the folder ") + m_payload;
    }
    // Each enumerator returns above; the empty text is reached only by a value outside the
    // enumeration.
    return {};
}
