#pragma once

#include "library/MediaClip.h"
#include "core/sequence/ProjectDocument.h"
#include "core/sequence/ProjectStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QTimer;
class TimelineModel;

// The owner of the editor's projects: keeps one project current, tied to the
// shared sequence; writes it 1 s after the last timeline change and 0.4 s
// after the last setting change; new, open, rename, delete. Main thread only.
class ProjectController : public QObject {
    Q_OBJECT
public:
    static constexpr int timelineSaveDelayMs = 1000;
    static constexpr int settingWriteDelayMs = 400;
    static inline const QString untitledName = QStringLiteral("Untitled Project");

    // root is the library folder; the projects live in its folder "Projects".
    ProjectController(const QString& root, TimelineModel* timeline, QObject* parent = nullptr);

    const QList<ProjectDocument>& projects() const { return m_projects; }
    const ProjectDocument& current() const { return m_current; }
    const ProjectStore& store() const { return m_store; }
    // The current project holds a change that its last write failed to put
    // on disk; the next change, saveNow() and quitting write it again.
    bool hasUnsavedChanges() const { return m_unsaved; }

    void saveNow();
    void newProject();
    void open(const QUuid& id);
    void remove(const QUuid& id);
    void rename(const QUuid& id, const QString& name);
    void setCanvas(CanvasShape canvas);
    void setCaptionStyle(const CaptionStyle& style);
    void setHeadline(const Headline& headline);
    void setCaptionsOn(bool on);
    // Appends a piece of the clip to the sequence (the whole clip when a
    // point is missing; points are kept inside the clip) as one undo step;
    // an empty sequence first takes the piece's canvas, captions and
    // headline. An original canvas counts as no framing. The piece's id.
    QUuid appendPiece(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint,
                      const std::optional<Reframe>& reframe, const std::optional<CaptionStyle>& captions,
                      const std::optional<Headline>& headline);
    // Saved projects that hold at least one piece cut from the library clip.
    int projectsUsing(const QUuid& sourceID);

signals:
    void projectsChanged();
    void currentChanged();
    void unsavedChanged(bool unsaved);

private:
    void update(const std::function<void(ProjectDocument&)>& change);
    void flush();
    void write(const ProjectDocument& document);
    void refresh();
    void setCurrent(const ProjectDocument& document);
    void setUnsaved(bool unsaved);
    ProjectDocument untitled(const QString& name) const;

    ProjectStore m_store;
    TimelineModel* m_timeline;
    QList<ProjectDocument> m_projects;
    ProjectDocument m_current;
    QTimer* m_timelineSave;
    QTimer* m_pendingWrite;
    bool m_unsaved = false;
};
