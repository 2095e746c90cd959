/*
 * Keeps one project current and in step with the shared timeline, storing projects through the
 * project store. Each timeline change restarts a one-shot timer whose timeout runs saveNow(),
 * which copies the timeline's clips into the current document. Setting changes go through
 * update(), which rewrites the document and restarts a second timer whose timeout writes it. Every
 * write sets the unsaved flag from its result for the current project and rebuilds the project
 * list. Switching, creating, renaming or counting projects first calls saveNow(), so pending edits
 * reach disk before the current document changes.
 */
#include "sequence/ProjectController.h"

#include "core/log/DebugLog.h"
#include "sequence/TimelineModel.h"

#include <QDateTime>

#include <algorithm>
#include <QDir>
#include <QSet>
#include <QTimer>

ProjectController::ProjectController(const QString& root, TimelineModel* timeline, QObject* parent)
    : QObject(parent), m_store(QDir(root).filePath(QStringLiteral("Projects"))), m_timeline(timeline),
      m_timelineSave(new QTimer(this)), m_pendingWrite(new QTimer(this))
{
    // The first listed project becomes current; the store's list order decides which.
    const QList<ProjectDocument> saved = m_store.list();
    if (!saved.isEmpty()) {
        m_current = saved.first();
        m_projects = saved;
    } else {
        // Like every other project, the first one has its file from the
        // start, so it can be opened again once another one is current.
        m_current = untitled(untitledName);
        write(m_current);
    }
    // The timeline is loaded before its change signal is connected, so this load does not start
    // the save timer.
    m_timeline->load(m_current.clips);

    m_timelineSave->setSingleShot(true);
    m_timelineSave->setInterval(timelineSaveDelayMs);
    connect(m_timelineSave, &QTimer::timeout, this, &ProjectController::saveNow);
    // Every timeline change restarts the timer, so the save runs one delay after the last of a
    // burst of changes.
    connect(m_timeline, &TimelineModel::clipsChanged, m_timelineSave, qOverload<>(&QTimer::start));

    m_pendingWrite->setSingleShot(true);
    m_pendingWrite->setInterval(settingWriteDelayMs);
    connect(m_pendingWrite, &QTimer::timeout, this, [this] { write(m_current); });
}

ProjectDocument ProjectController::untitled(const QString& name) const
{
    return ProjectDocument::make(QUuid::createUuid(), name, {}, CanvasShape::original, false, CaptionStyle(), QDateTime::currentDateTimeUtc());
}

void ProjectController::setCurrent(const ProjectDocument& document)
{
    m_current = document;
    emit currentChanged();
}

void ProjectController::setUnsaved(bool unsaved)
{
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    emit unsavedChanged(unsaved);
}

void ProjectController::flush()
{
    // Nothing pending: no setting change is waiting to be written.
    if (!m_pendingWrite->isActive())
        return;
    m_pendingWrite->stop();
    write(m_current);
}

void ProjectController::saveNow()
{
    // Any setting change still waiting on its timer is written first.
    flush();
    if (m_current.clips == m_timeline->clips()) {
        // A change whose write failed is written again now.
        if (m_unsaved)
            write(m_current);
        return;
    }
    ProjectDocument document = m_current;
    document.clips = m_timeline->clips();
    document.modifiedAt = QDateTime::currentDateTimeUtc();
    setCurrent(document);
    write(m_current);
}

void ProjectController::write(const ProjectDocument& document)
{
    // Only the current project's write touches the unsaved flag; writing another project leaves it
    // alone.
    const bool isCurrent = document.id == m_current.id;
    try {
        m_store.save(document);
        if (isCurrent)
            setUnsaved(false);
    } catch (const AppError& error) {
        debugLog(QStringLiteral("project save failed: ") + error.errorDescription());
        if (isCurrent)
            setUnsaved(true);
    }
    // The list is rebuilt after success and failure alike.
    refresh();
}

void ProjectController::refresh()
{
    const QList<ProjectDocument> listed = m_store.list();
    const bool currentListed =
        std::any_of(listed.begin(), listed.end(), [this](const ProjectDocument& d) { return d.id == m_current.id; });
    // A current project missing from the store, such as one whose first write failed, is put at
    // the front so it still shows.
    m_projects = currentListed ? listed : QList<ProjectDocument>{m_current} + listed;
    emit projectsChanged();
}

void ProjectController::update(const std::function<void(ProjectDocument&)>& change)
{
    ProjectDocument document = m_current;
    // The timeline's clips are taken in too, so a setting write also carries the latest sequence.
    document.clips = m_timeline->clips();
    change(document);
    document.modifiedAt = QDateTime::currentDateTimeUtc();
    setCurrent(document);
    // Restarting the timer merges quick setting changes into one write settingWriteDelayMs after
    // the last.
    m_pendingWrite->start();
}

void ProjectController::setCanvas(CanvasShape canvas)
{
    if (m_current.canvas == canvas)
        return;
    update([canvas](ProjectDocument& d) { d.canvas = canvas; });
}

void ProjectController::setCaptionStyle(const CaptionStyle& style)
{
    if (m_current.captionStyle == style)
        return;
    // The lambda captures by reference and runs inside update(), while style is still in scope.
    update([&style](ProjectDocument& d) { d.captionStyle = style; });
}

void ProjectController::setHeadline(const Headline& headline)
{
    if (m_current.headline == headline)
        return;
    update([&headline](ProjectDocument& d) { d.headline = headline; });
}

void ProjectController::setCaptionsOn(bool on)
{
    if (m_current.captionsOn == on)
        return;
    update([on](ProjectDocument& d) { d.captionsOn = on; });
}

QUuid ProjectController::appendPiece(const MediaClip& clip, std::optional<double> inPoint,
                                     std::optional<double> outPoint, const std::optional<Reframe>& reframe,
                                     const std::optional<CaptionStyle>& captions, const std::optional<Headline>& headline)
{
    std::optional<Reframe> framing = reframe;
    // An original canvas is dropped, so the piece carries no framing.
    if (framing && framing->canvas == CanvasShape::original)
        framing.reset();
    if (m_timeline->clips().isEmpty()) {
        if (framing)
            setCanvas(framing->canvas);
        if (captions) {
            setCaptionStyle(*captions);
            setCaptionsOn(true);
        }
        if (headline && !headline->isEmpty())
            setHeadline(*headline);
    }
    TimelineClip piece;
    piece.id = QUuid::createUuid();
    piece.sourceID = clip.id;
    // Points are clamped into the clip: an in point of -2 becomes 0, and an out point of 90 on a
    // 60-second clip becomes 60; a missing out point is the clip's duration.
    piece.inPoint = std::max(0.0, inPoint.value_or(0));
    piece.outPoint = std::min(outPoint.value_or(clip.duration), clip.duration);
    piece.reframe = framing;
    // setClips records the undo step.
    m_timeline->setClips(m_timeline->clips() + QList<TimelineClip>{piece});
    return piece.id;
}

void ProjectController::newProject()
{
    saveNow();
    QSet<QString> names;
    for (const ProjectDocument& d : m_projects)
        names.insert(d.name);
    QString name = untitledName;
    // Picks the first free name: with "Untitled Project" and "Untitled Project 2" taken, the loop
    // settles on "Untitled Project 3".
    for (int n = 2; names.contains(name); ++n)
        name = untitledName + QLatin1Char(' ') + QString::number(n);
    setCurrent(untitled(name));
    setUnsaved(false);
    m_timeline->load({});
    write(m_current);
}

void ProjectController::open(const QUuid& id)
{
    if (id == m_current.id)
        return;
    // Current edits are saved before the switch; if the load then fails, the current project stays
    // as it is.
    saveNow();
    ProjectDocument loaded;
    try {
        loaded = m_store.load(id);
    } catch (const std::exception&) {
        return;
    }
    setCurrent(loaded);
    setUnsaved(false);
    m_timeline->load(loaded.clips);
}

void ProjectController::remove(const QUuid& id)
{
    try {
        m_store.remove(id);
    } catch (const std::exception&) {
        // A missing file is fine; the switch below still happens.
    }
    if (id == m_current.id) {
        const QList<ProjectDocument> remaining = m_store.list();
        // Deleting the current project switches to the first remaining one, or to a fresh untitled
        // one when none remain.
        setCurrent(remaining.isEmpty() ? untitled(untitledName) : remaining.first());
        setUnsaved(false);
        m_timeline->load(m_current.clips);
        // A fresh project replacing the last one is written at once (which
        // rebuilds the list), as at start-up.
        if (remaining.isEmpty()) {
            write(m_current);
            return;
        }
    }
    refresh();
}

void ProjectController::rename(const QUuid& id, const QString& name)
{
    // Names are trimmed; a name that is blank after trimming is ignored.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    if (id == m_current.id) {
        // The current project is saved first, so the renamed copy carries the latest clips and
        // settings.
        saveNow();
        ProjectDocument document = m_current;
        document.name = trimmed;
        setCurrent(document);
        write(m_current);
        return;
    }
    ProjectDocument other;
    try {
        other = m_store.load(id);
    } catch (const std::exception&) {
        return;
    }
    other.name = trimmed;
    // Another project is loaded, renamed and written back without becoming current.
    write(other);
}

int ProjectController::projectsUsing(const QUuid& sourceID)
{
    // Saving first lets the count include the current project with its latest timeline.
    saveNow();
    int count = 0;
    for (const ProjectDocument& d : m_store.list())
        if (std::any_of(d.clips.begin(), d.clips.end(), [&sourceID](const TimelineClip& c) { return c.sourceID == sourceID; }))
            ++count;
    return count;
}
