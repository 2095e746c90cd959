#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The plain text a timeline block ("clip:") or a library row ("lib:") carries
// while it is dragged inside the editor: the prefix, then the id in upper-case
// canonical form.
namespace TimelineDragPayload {

inline const QString clipPrefix = QStringLiteral("clip:");
inline const QString libraryPrefix = QStringLiteral("lib:");

QString forTimelineClip(const QUuid& id);
QString forLibraryClip(const QUuid& id);

// The id after the prefix, when the text starts with it and the rest is a
// whole UUID and nothing else.
std::optional<QUuid> idAfter(const QString& text, const QString& prefix);

} // namespace TimelineDragPayload
