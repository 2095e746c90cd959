#pragma once

#include <QWidget>

#include <functional>

class AppCoordinator;
class PopoverModel;
class SegmentedControl;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The content of the popover under the tray item: the link entry with the
// clipboard offer, the four newest clips, and the application rows. Every
// action is a call on the coordinator; the view keeps only its model.
class PopoverView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 320;

    PopoverView(AppCoordinator* coordinator, std::function<void()> dismiss, QWidget* parent = nullptr);

    PopoverModel* model() const { return m_model; }
    // Runs the clipboard offer; called whenever the popover is about to show.
    void offerClipboardLink();
    // Gives the link field the key focus, as the popover opens.
    void focusLinkField();

signals:
    // The lists were built again: the view's height may have changed.
    void rowsChanged();

private:
    void start();
    void rebuildLists();
    void syncFromModel();

    AppCoordinator* m_coordinator;
    std::function<void()> m_dismiss;
    PopoverModel* m_model;
    QLineEdit* m_field;
    QLabel* m_note;
    SegmentedControl* m_format;
    QPushButton* m_choose;
    QWidget* m_lists;
    QVBoxLayout* m_listsLayout;
};
