#pragma once

#include "picker/SectionPickerModel.h"
#include "kit/ClipWindowController.h"

class DownloaderUpdater;
class QKeyEvent;
class SectionPickerView;

// The "New Clip from Link" window: the picker's model and view, the window's
// keyboard map, and the model's shutdown when the window closes (reads and
// downloads stop, the player is emptied).
class SectionPickerWindowController : public ClipWindowController {
    Q_OBJECT
public:
    SectionPickerWindowController(SectionPickerModel::Services services, DownloaderUpdater* updater,
                                  QObject* parent = nullptr);
    ~SectionPickerWindowController() override;

    SectionPickerModel* model() const { return m_model; }
    SectionPickerView* view() const { return m_view; }

    // The keyboard map; true when the key was used.
    bool handleKey(QKeyEvent* event);

protected:
    void windowWillClose() override;

private:
    void followTitle();

    SectionPickerModel* m_model;
    SectionPickerView* m_view;
};
