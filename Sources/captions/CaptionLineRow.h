#pragma once

#include "captions/CaptionController.h"

#include <QWidget>

#include <functional>

class NoteLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One line of the word-fixing editor: its time (a click jumps the player
// there), its words to retype, and, when the engine was unsure of some of
// them, a note naming them with "Looks Right" and "Listen".
class CaptionLineRow : public QWidget {
    Q_OBJECT
public:
    using Seek = std::function<void(double)>;
    using Confirm = std::function<void()>;
    using Commit = std::function<void(const QString&)>;

    CaptionLineRow(CaptionController::Line line, Seek seek, Confirm confirm, Commit commit,
                   QWidget* parent = nullptr);

    const CaptionController::Line& line() const { return m_line; }
    // The same words with new doubts (after "Looks Right"): the typed text stays.
    void setLine(const CaptionController::Line& line);
    // Whether the "Check:" note shows.
    bool isPointedOut() const;
    // The row no longer stands for a line of the transcript: it commits nothing more.
    void retire();

    QToolButton* timeButton() const { return m_time; }
    QLineEdit* field() const { return m_field; }
    NoteLabel* check() const { return m_check; }
    QPushButton* looksRight() const { return m_looksRight; }
    QPushButton* listen() const { return m_listen; }

    // "Check: “a”, “b”".
    static QString checkText(const QStringList& doubtful);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitTyped();

    CaptionController::Line m_line;
    Seek m_seek;
    Confirm m_confirm;
    Commit m_commit;
    bool m_retired = false;
    QToolButton* m_time;
    QLineEdit* m_field;
    QWidget* m_checkRow = nullptr;
    NoteLabel* m_check = nullptr;
    QPushButton* m_looksRight = nullptr;
    QPushButton* m_listen = nullptr;
};
