#pragma once

#include "quickcut/QuickCutServices.h"
#include "library/MediaClip.h"
#include "kit/ClipWindowController.h"

#include <optional>

class PlayerController;
class Preferences;
class QuickCutModel;
class QuickCutView;

// The Quick Cut window: it owns the window's player and model, puts a newly
// asked-for clip into the open window, turns key presses into model
// commands, and releases the window's media when it closes. The
// application keeps at most one.
class QuickCutWindowController : public ClipWindowController {
    Q_OBJECT
public:
    QuickCutWindowController(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint,
                             Preferences* preferences, const QuickCutServices& services, QObject* parent = nullptr);

    // Another clip, or the same one with other points, in the open window.
    void show(const MediaClip& clip, std::optional<double> inPoint = std::nullopt,
              std::optional<double> outPoint = std::nullopt);

    PlayerController* player() const { return m_player; }
    QuickCutModel* model() const { return m_model; }
    QuickCutView* view() const { return m_view; }

    // The window's content size for a clip.
    static QSize size(const MediaClip& clip);

protected:
    void windowWillClose() override;

private:
    void load(const MediaClip& clip);
    bool handleKey(QKeyEvent* event);
    void showTitle(const QString& subtitle);

    PlayerController* m_player;
    QuickCutModel* m_model;
    QuickCutView* m_view;
};
