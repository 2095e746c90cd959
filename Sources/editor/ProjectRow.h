#pragma once

#include "core/sequence/ProjectDocument.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class TitleLabel;

// One project in the editor's sidebar: which project is open, its name and a
// summary of its sequence. A click opens it; the context menu renames it in
// place or deletes it. The row holds no project logic: it calls the actions
// it is given.
class ProjectRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onOpen;
        std::function<void(const QString& name)> onRename;
        std::function<void()> onDelete;
    };

    // "Empty", or the clip count and the sequence's length ("3 clips · 1:00").
    static QString summary(const ProjectDocument& project);

    ProjectRow(const ProjectDocument& project, bool isCurrent, Actions actions, QWidget* parent = nullptr);

    const ProjectDocument& project() const { return m_project; }
    bool isCurrent() const { return m_isCurrent; }
    bool isRenaming() const { return m_isRenaming; }
    // The whole name; its label may show it shortened.
    QString nameText() const;
    TitleLabel* nameLabel() const { return m_name; }
    QString summaryText() const;
    QLineEdit* nameField() const { return m_field; }

    // Shows the project as now listed, in place: a rename in progress
    // stays open with what was typed.
    void setProject(const ProjectDocument& project, bool isCurrent);

    // The context menu: "Rename", "Delete".
    QMenu* makeMenu(QWidget* parent);
    void startRenaming();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopRenaming();
    void showProject();

    ProjectDocument m_project;
    bool m_isCurrent;
    Actions m_actions;
    bool m_isRenaming = false;
    QLabel* m_icon;
    QWidget* m_texts;
    TitleLabel* m_name;
    QLabel* m_summary;
    QLineEdit* m_field;
};
