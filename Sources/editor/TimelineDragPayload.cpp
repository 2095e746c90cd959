/*
 * Builds and reads the prefixed UUID text that carries a block or library row during a drag;
 * idAfter returns nothing for any other text.
 */
#include "editor/TimelineDragPayload.h"

#include "core/sequence/TimelineClip.h"

namespace TimelineDragPayload {

QString forTimelineClip(const QUuid& id) { return clipPrefix + uuidText(id); }

QString forLibraryClip(const QUuid& id) { return libraryPrefix + uuidText(id); }

std::optional<QUuid> idAfter(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    const QString rest = text.mid(prefix.size());
    // Only the bare 36-character form: QUuid would also take braces.
    if (rest.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(rest);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace TimelineDragPayload
