/*
 * Builds the strip under the viewer. The readout and mode label sit on the left, and the fit
 * button and zoom slider on the right. A separately placed group of start, play and end buttons
 * floats in the middle. Each control acts through EditorModel or its PlayerController. refresh
 * reads the model again on zoom, mode, sequence, clip or play-state changes, while refreshTime
 * alone follows the time and the duration. The slider is linear in log2 of the zoom, and
 * m_settingSlider stops refresh's own slider writes from going back to the model. placeTransport
 * runs on each resize, and paintEvent draws the mode label's capsule.
 */
#include "editor/TransportBar.h"

#include "editor/EditorModel.h"
#include "library/PlayerController.h"
#include "core/library/TimeFormat.h"
#include "sequence/TimelineModel.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Computed once: log2(0.5) = -1 and log2(240) ≈ 7.907.
const double logMinimum = std::log2(TransportBar::minimumZoom);
const double logMaximum = std::log2(TransportBar::maximumZoom);

// The symbol, with a faded picture for a disabled button.
QIcon symbolIcon(const QString& symbol, const QPalette& palette, int size = 16)
{
    const QColor color = palette.color(QPalette::ButtonText);
    QIcon icon = Symbols::icon(symbol, color, size);
    QColor faded = color;
    faded.setAlphaF(0.3f);
    // The disabled state gets the same symbol at 30% alpha, so a disabled button looks faded
    // whatever the style does.
    icon.addPixmap(Symbols::icon(symbol, faded, size).pixmap(size, size), QIcon::Disabled);
    return icon;
}

QToolButton* borderless(const QString& symbol, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The palette is read from the parent, so the parent must not be null.
    button->setIcon(symbolIcon(symbol, parent->palette()));
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* magnifier(const QString& symbol, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::icon(symbol, parent->palette().color(QPalette::PlaceholderText), 14).pixmap(14, 14));
    return label;
}

} // namespace

TransportBar::TransportBar(EditorModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setFixedHeight(barHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_readout = new QLabel(this);
    m_readout->setTextFormat(Qt::RichText);
    // Fixed-width digits keep the readout steady while the time runs.
    m_readout->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_mode = new QLabel(this);
    m_mode->setContentsMargins(6, 1, 6, 1);
    QFont caption = m_mode->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setWeight(QFont::Medium);
    m_mode->setFont(caption);
    m_fit = borderless(QStringLiteral("arrow.left.and.right.square"), QStringLiteral("Zoom to Fit"),
                       QStringLiteral("Fit the whole sequence in the timeline"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    // The slider gives way first when the window is narrow.
    m_slider->setMinimumWidth(50);
    m_slider->setMaximumWidth(110);
    m_slider->setRange(0, sliderSteps);
    m_slider->setAccessibleName(QStringLiteral("Timeline Zoom"));
    m_slider->setToolTip(QStringLiteral("Zoom the timeline"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAttribute(Qt::WA_MacSmallSize);
    row->addWidget(m_readout);
    row->addWidget(m_mode);
    row->addWidget(m_fit);
    row->addWidget(magnifier(QStringLiteral("minus.magnifyingglass"), this));
    row->addWidget(m_slider);
    row->addWidget(magnifier(QStringLiteral("plus.magnifyingglass"), this));

    // The transport group floats over the middle of the row.
    m_transport = new QWidget(this);
    auto* group = new QHBoxLayout(m_transport);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(14);
    m_start = borderless(QStringLiteral("backward.end.fill"), QStringLiteral("Go to Start"),
                         QStringLiteral("Go to the start"), m_transport);
    m_play = borderless(QStringLiteral("play.fill"), QStringLiteral("Play"), QStringLiteral("Play / Pause (Space)"),
                        m_transport);
    m_play->setFixedSize(26, 24);
    m_play->setIconSize(QSize(18, 18));
    m_end = borderless(QStringLiteral("forward.end.fill"), QStringLiteral("Go to End"), QStringLiteral("Go to the end"),
                       m_transport);
    group->addWidget(m_start);
    group->addWidget(m_play);
    group->addWidget(m_end);
    // The middle of the row keeps room for the group, so a narrow window
    // squeezes the slider rather than laying the group over the ends.
    const int room = m_transport->sizeHint().width() + 2 * (groupGap - row->spacing());
    row->insertSpacerItem(2, new QSpacerItem(room, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    row->setStretch(2, 1);

    connect(m_start, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->goToStart();
    });
    connect(m_end, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->goToEnd();
    });
    connect(m_play, &QToolButton::clicked, this, [this] { playOrPause(); });
    connect(m_fit, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->zoomToFit(true);
    });
    // Without the m_settingSlider guard, refresh's setValue would write the rounded slider zoom
    // back into the model.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_settingSlider || !m_model)
            return;
        m_model->setZoom(zoomForSliderValue(value));
    });

    if (model) {
        connect(model, &EditorModel::zoomChanged, this, &TransportBar::refresh);
        connect(model, &EditorModel::modeChanged, this, &TransportBar::refresh);
        connect(model, &EditorModel::sequenceRebuilt, this, &TransportBar::refresh);
        if (TimelineModel* timeline = model->services().timeline)
            connect(timeline, &TimelineModel::clipsChanged, this, &TransportBar::refresh);
        if (PlayerController* player = model->player()) {
            connect(player, &PlayerController::currentTimeChanged, this, &TransportBar::refreshTime);
            connect(player, &PlayerController::durationChanged, this, &TransportBar::refreshTime);
            connect(player, &PlayerController::isPlayingChanged, this, &TransportBar::refresh);
        }
    }
    refresh();
}

double TransportBar::zoomForSliderValue(int value)
{
    // Linear in log space: 0 gives 0.5, 10000 gives 240, and 5000 gives 2^3.45 ≈ 10.95, the
    // geometric mean.
    const double position = logMinimum + (logMaximum - logMinimum) * value / sliderSteps;
    const double zoom = std::exp2(position);
    // Clamping here pins the ends to exactly 0.5 and 240, despite exp2 rounding, and bounds values
    // outside the slider's range.
    if (zoom <= minimumZoom)
        return minimumZoom;
    return std::min(zoom, maximumZoom);
}

int TransportBar::sliderValueForZoom(double zoom)
{
    // The zoom is clamped before the logarithm, so out-of-range zooms sit at the slider's ends;
    // lround picks the nearest step.
    const double position = std::log2(std::clamp(zoom, minimumZoom, maximumZoom));
    return static_cast<int>(std::lround((position - logMinimum) / (logMaximum - logMinimum) * sliderSteps));
}

void TransportBar::playOrPause()
{
    PlayerController* player = m_model ? m_model->player() : nullptr;
    if (!player)
        return;
    // Pausing calls the wrapped player's pause, while playing goes through the controller's own
    // play.
    if (player->isPlaying())
        player->player()->pause();
    else
        player->play();
}

void TransportBar::refresh()
{
    if (!m_model)
        return;
    const TimelineModel* timeline = m_model->services().timeline;
    // All three transport buttons are disabled when there is no sequence model or it has no clips.
    const bool hasClips = timeline && !timeline->clips().isEmpty();
    m_start->setEnabled(hasClips);
    m_play->setEnabled(hasClips);
    m_end->setEnabled(hasClips);
    const PlayerController* player = m_model->player();
    const bool playing = player && player->isPlaying();
    m_play->setIcon(symbolIcon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), palette(), 18));
    m_play->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));

    const bool clipMode = m_model->mode() == EditorModel::ViewMode::clip;
    m_mode->setText(clipMode ? QStringLiteral("Clip") : QStringLiteral("Sequence"));
    m_mode->setToolTip(clipMode ? QStringLiteral("The viewer is showing the selected clip so you can trim it")
                                : QStringLiteral("The viewer is showing all clips chained together"));
    m_mode->update();

    // Raised only while the slider is written from the model, for the valueChanged handler above.
    m_settingSlider = true;
    m_slider->setValue(sliderValueForZoom(m_model->zoom()));
    m_settingSlider = false;
    refreshTime();
}

void TransportBar::refreshTime()
{
    if (!m_model)
        return;
    const PlayerController* player = m_model->player();
    const double current = player ? player->currentTime() : 0;
    // The placeholder colour's name is used as a CSS colour for the "/ duration" part; both times
    // are escaped because the label holds rich text.
    const QString secondary = palette().color(QPalette::PlaceholderText).name();
    m_readout->setText(TimeFormat::clock(current, true).toHtmlEscaped() + QStringLiteral("<span style=\"color:") +
                       secondary + QStringLiteral("\">&nbsp;&nbsp;/&nbsp;&nbsp;") +
                       TimeFormat::clock(m_model->displayedDuration(), true).toHtmlEscaped() +
                       QStringLiteral("</span>"));
}

void TransportBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTransport();
}

void TransportBar::placeTransport()
{
    const QSize size = m_transport->sizeHint();
    // Centred, but never over the readout and mode on the left or the zoom on the right.
    const int leftEnd = m_mode->geometry().right() + groupGap;
    const int rightStart = m_fit->geometry().left() - groupGap;
    int x = (width() - size.width()) / 2;
    // The min comes first and the max last, so when space is short, the left bound wins and the
    // group rests against the mode label.
    x = std::min(x, rightStart - size.width());
    x = std::max(x, leftEnd);
    m_transport->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    m_transport->raise();
}

void TransportBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_model)
        return;
    // The mode label's capsule.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    if (m_model->mode() == EditorModel::ViewMode::clip) {
        fill = Theme::trim();
        fill.setAlphaF(0.3f);
    } else {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08f);
    }
    // The label's frame is narrowed by 4 points at top and bottom. A pill of the label's hinted
    // height is then centred in it, with a radius of half its height.
    const QRectF capsule = QRectF(m_mode->geometry()).adjusted(0, 4, 0, -4);
    const QRectF shaped(capsule.left(), capsule.center().y() - (m_mode->sizeHint().height()) / 2.0, capsule.width(),
                        m_mode->sizeHint().height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shaped, shaped.height() / 2, shaped.height() / 2);
}
