#pragma once

#include <QPointer>
#include <QWidget>

class FramingControls;
class KeyButton;
class PlayerController;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QuickCutFooter;
class QuickCutModel;
class RangeTrimView;
class TimestampField;

// The controls under the Quick Cut picture, top to bottom: play/pause with
// the times and key hints, the trim strip, the start and end times with
// their Set buttons and the selection's length, the shape row of a clip
// that can be reframed, and the footer. Every action goes to the model or
// the player.
class QuickCutDeck : public QWidget {
    Q_OBJECT
public:
    QuickCutDeck(QuickCutModel* model, PlayerController* player, QWidget* parent = nullptr);

    QuickCutFooter* footer() const { return m_footer; }
    QToolButton* playButton() const { return m_play; }
    QLabel* timeReadout() const { return m_readout; }
    RangeTrimView* trimStrip() const { return m_trim; }
    TimestampField* startField() const { return m_start; }
    TimestampField* endField() const { return m_end; }
    KeyButton* setStartButton() const { return m_setStart; }
    KeyButton* setEndButton() const { return m_setEnd; }
    QLabel* selectionLength() const { return m_length; }
    QLabel* selectionKind() const { return m_kind; }
    QWidget* shapeRow() const { return m_shapeRow; }
    QComboBox* shapePicker() const { return m_shape; }
    // What the shape row shows beside the picker.
    QWidget* makeVerticalRow() const { return m_makeVertical; }
    FramingControls* framingControls() const { return m_framing; }
    FramingControls* faceCamRow() const { return m_faceCam; }

private:
    QWidget* makeTransport();
    QWidget* makeTimes();
    QWidget* makeShapeRow();
    void follow();
    void followTime();
    void followShape();

    QPointer<QuickCutModel> m_model;
    QPointer<PlayerController> m_player;
    QToolButton* m_play = nullptr;
    QLabel* m_readout = nullptr;
    RangeTrimView* m_trim = nullptr;
    QWidget* m_trimRow = nullptr;
    TimestampField* m_start = nullptr;
    TimestampField* m_end = nullptr;
    KeyButton* m_setStart = nullptr;
    KeyButton* m_setEnd = nullptr;
    QLabel* m_length = nullptr;
    QLabel* m_kind = nullptr;
    QWidget* m_shapeRow = nullptr;
    QComboBox* m_shape = nullptr;
    QWidget* m_makeVertical = nullptr;
    FramingControls* m_framing = nullptr;
    FramingControls* m_faceCam = nullptr;
    QuickCutFooter* m_footer = nullptr;
};
