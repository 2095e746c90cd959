#pragma once

#include "captions/CaptionController.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class CaptionLineRow;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class NoteLabel;

// "Fix Words": the sheet in which the user corrects what was heard in the
// selection, line by line. Every change goes straight into the controller's
// transcript and its file, so the captions everywhere follow at once. The
// host puts it in a sheet or dialog and decides what done does.
class CaptionEditor : public QWidget {
    Q_OBJECT
public:
    using Seek = std::function<void(double)>;
    using Done = std::function<void()>;

    // inPoint … outPoint: the selection, seconds of the clip; seek moves the
    // host's player to a time of the clip.
    CaptionEditor(CaptionController* controller, double inPoint, double outPoint, Seek seek, Done done,
                  QWidget* parent = nullptr);

    static constexpr QSize sheetSize{520, 420};

    // The header's count of doubtful words, e.g. "1 word is worth checking.
    // It is marked below."; empty for none.
    static QString doubtfulText(int count);

    QList<CaptionLineRow*> rows() const;
    NoteLabel* doubtfulNote() const { return m_doubtful; }
    QLabel* emptyNote() const { return m_empty; }
    QPushButton* doneButton() const { return m_done; }

private:
    void rebuild();
    // The line of the transcript as it stands now; none when it is gone.
    std::optional<CaptionController::Line> current(const QString& id) const;

    CaptionController* m_controller;
    double m_inPoint;
    double m_outPoint;
    Seek m_seek;
    Done m_doneAction;

    NoteLabel* m_doubtful;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_done;
    QHash<QString, CaptionLineRow*> m_rows; // by the line's id
};
