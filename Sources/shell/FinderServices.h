#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class AppCoordinator;
struct MediaClip;

// The three file actions of the desktop entry ("Quick Cut", "Add to Editor",
// "Preview"): the files are copied into the library, then the first is opened
// in Quick Cut, all are appended to the sequence, or the last is previewed.
class FinderServices : public QObject {
    Q_OBJECT
public:
    explicit FinderServices(AppCoordinator* coordinator, QObject* parent = nullptr);

    void quickCutFiles(const QStringList& paths);
    void addFilesToEditor(const QStringList& paths);
    void previewFiles(const QStringList& paths);

private:
    // Adopts the files one after the other; each failure gets its own alert;
    // the action runs with the clips that came in.
    void handle(const QStringList& paths, std::function<void(const QList<MediaClip>&)> action);

    AppCoordinator* m_coordinator;
};
