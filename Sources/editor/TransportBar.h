#pragma once

#include <QPointer>
#include <QWidget>

class EditorModel;
class QLabel;
class QSlider;
class QToolButton;

// The 40-point strip under the editor's viewer: play and pause, go to the
// start or end of what the viewer shows, the time readout, the viewing mode,
// and the timeline's zoom on a base-2 logarithmic slider. It keeps nothing of
// its own: every control reads or calls the model, the sequence or the player.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;
    // The least space between the transport group and either end of the row.
    static constexpr int groupGap = 8;
    static constexpr double minimumZoom = 0.5;
    static constexpr double maximumZoom = 240;
    // The slider's integer steps over log2 of 0.5 … 240.
    static constexpr int sliderSteps = 10000;

    explicit TransportBar(EditorModel* model, QWidget* parent = nullptr);

    // The zoom for a slider position and back; the ends give exactly 0.5 and 240.
    static double zoomForSliderValue(int value);
    static int sliderValueForZoom(double zoom);

    QToolButton* startButton() const { return m_start; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* endButton() const { return m_end; }
    QToolButton* fitButton() const { return m_fit; }
    QSlider* zoomSlider() const { return m_slider; }
    QLabel* readout() const { return m_readout; }
    QLabel* modeLabel() const { return m_mode; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshTime();
    void placeTransport();
    void playOrPause();

    QPointer<EditorModel> m_model;
    QWidget* m_transport;
    QToolButton* m_start;
    QToolButton* m_play;
    QToolButton* m_end;
    QLabel* m_readout;
    QLabel* m_mode;
    QToolButton* m_fit;
    QSlider* m_slider;
    bool m_settingSlider = false;
};
