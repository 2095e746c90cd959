#pragma once

#include "captions/CaptionEditor.h"

#include <QDialog>

class CaptionController;
class PlayerController;

// The "Fix Words" sheet over a clip window, as Quick Cut and the editor both
// show it: modal to the window, gone once closed, the word-fixing editor for
// the selection inside. Clicking a line moves the window's player there.
class WordFixingSheet : public QDialog {
    Q_OBJECT
public:
    // Without a controller (nothing selected to fix) the sheet stays empty;
    // without a done action, Done closes the sheet.
    WordFixingSheet(CaptionController* controller, double inPoint, double outPoint, PlayerController* player,
                    CaptionEditor::Done done, QWidget* window);

    // Null in an empty sheet.
    CaptionEditor* editor() const { return m_editor; }

private:
    CaptionEditor* m_editor = nullptr;
};
