/*
 * Builds and drives the picker window's content: a link bar, a black viewer whose stacked pages
 * follow the model's phase, and the deck shown once a video is ready. The constructor builds every
 * widget, wires the model's, its player's and the updater's signals to refresh, refreshPlaying and
 * refreshFailure, and calls refresh once so the first state shows. refresh syncs the link field
 * and Load button, picks the page, and hands on to refreshFailure and refreshReady, which choose
 * between the stream, a storyboard frame and a plain thumbnail. The note, paused badge and toasts
 * float over the viewer outside any layout, so placeOverlays positions them after each change and
 * resize. One event filter serves the link field, the player view and the viewer.
 */
#include "picker/SectionPickerView.h"

#include "core/downloads/DownloaderRelease.h"
#include "downloads/DownloaderUpdater.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "core/library/TimeFormat.h"
#include "picker/DownloaderUpdateButton.h"
#include "picker/PickerText.h"
#include "picker/SectionPickerDeck.h"
#include "picker/SectionPickerModel.h"
#include "picker/SheetFetch.h"
#include "kit/KeyCap.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ToastOverlay.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using PickerText::Size;
using PickerText::Tone;
using Phase = SectionPickerModel::Phase;

namespace {

// A picture fitted inside the view with its aspect kept, or a turning arc
// while there is none yet (when asked to spin).
class PictureView : public QWidget {
public:
    // With 50 ms ticks and 30 degrees a tick the arc makes a full turn in twelve ticks, 600 ms;
    // the timer is started only from showEvent, so a hidden or non-spinning view never ticks.
    explicit PictureView(bool spins, double opacity = 1, QWidget* parent = nullptr)
        : QWidget(parent), m_spins(spins), m_opacity(opacity)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }
    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    // Spinning only while shown keeps hidden pages from repainting twenty times a second.
    void showEvent(QShowEvent*) override
    {
        if (m_spins)
            m_timer.start();
    }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    // An image wins over the arc: once setImage gives a non-null picture it is drawn at the set
    // opacity in the aspect-kept rectangle PlayerView::pictureRect computes, and the spinner is no
    // longer painted.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            painter.setOpacity(m_opacity);
            painter.drawImage(PlayerView::pictureRect(m_image.size(), rect()), m_image);
            return;
        }
        if (!m_spins)
            return;
        // The arc is at most 24 pixels across and 4 less than the shorter side: a 32 by 32 spinner
        // gets 24, a 20 by 20 one gets 16.
        const double side = std::min(24, std::min(width(), height()) - 4);
        const QRectF arc(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree; a start of minus the angle moves the 270-degree
        // arc clockwise as the angle grows.
        painter.drawArc(arc, -m_angle * 16, 270 * 16);
    }

private:
    QImage m_image;
    bool m_spins;
    double m_opacity;
    QTimer m_timer;
    int m_angle = 0;
};

// The label is made without a parent; adding it to a layout gives it one.
QLabel* symbolLabel(const QString& symbol, const QColor& colour, int size)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(symbol, colour, size).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The network manager is a child of the view, so it and any fetch it owns end with the view.
SectionPickerView::SectionPickerView(SectionPickerModel* model, DownloaderUpdater* updater, QWidget* parent)
    : QWidget(parent), m_model(model), m_updater(updater), m_network(new QNetworkAccessManager(this))
{
    // A click on anything that takes no focus itself (the viewer, the deck's
    // strip) takes it from the link field, so the window's keys work again.
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeLinkBar());
    column->addWidget(PickerText::divider());
    column->addWidget(makeViewer(), 1);
    m_deckDivider = PickerText::divider();
    column->addWidget(m_deckDivider);
    m_deck = new SectionPickerDeck(model);
    column->addWidget(m_deck);

    using M = SectionPickerModel;
    // Any of these four model changes can alter the page, the link field or the preview, so each
    // one runs the full refresh.
    for (auto signal : {&M::phaseChanged, &M::detailsChanged, &M::urlTextChanged, &M::previewFrameChanged})
        connect(model, signal, this, &SectionPickerView::refresh);
    connect(model->player(), &PlayerController::isPlayingChanged, this, &SectionPickerView::refreshPlaying);
    // The updater may be null; then the update button and the age line stay hidden.
    if (updater) {
        connect(updater, &DownloaderUpdater::stateChanged, this, &SectionPickerView::refreshFailure);
        connect(updater, &DownloaderUpdater::currentVersionChanged, this, &SectionPickerView::refreshFailure);
    }
    // Runs once so the first phase is shown before any signal arrives.
    refresh();
}

SectionPickerView::~SectionPickerView() = default;

QWidget* SectionPickerView::makeLinkBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addWidget(symbolLabel(QStringLiteral("link"), PickerText::colour(Tone::secondary), 16));

    m_link = new QLineEdit;
    m_link->setPlaceholderText(QStringLiteral("Paste a video link"));
    m_link->setAccessibleName(QStringLiteral("Video link"));
    m_link->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_link->setMinimumHeight(28);
    // textEdited fires only for the user's own edits, not for the setText in refresh, so copying
    // the model's text into the field does not feed back into setUrlText.
    connect(m_link, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_model)
            m_model->setUrlText(text);
    });
    // Return in the field loads just as the Load button does.
    connect(m_link, &QLineEdit::returnPressed, this, [this] {
        if (m_model)
            m_model->load();
    });
    // The field would take Return with Ctrl held as its own Return too, and
    // read the link again; those are the window's download keys.
    m_link->installEventFilter(this);
    row->addWidget(m_link, 1);

    m_paste = new QToolButton;
    m_paste->setIcon(Symbols::icon(QStringLiteral("doc.on.clipboard"), Qt::white, 16));
    m_paste->setToolTip(QStringLiteral("Paste from the clipboard"));
    m_paste->setAccessibleName(QStringLiteral("Paste from the clipboard"));
    m_paste->setMinimumSize(28, 28);
    connect(m_paste, &QToolButton::clicked, this, &SectionPickerView::paste);
    row->addWidget(m_paste);

    m_load = new QPushButton(QStringLiteral("Load"));
    m_load->setToolTip(QStringLiteral("Read this video's details so you can choose a part of it"));
    m_load->setMinimumHeight(28);
    connect(m_load, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->load();
    });
    row->addWidget(m_load);
    return bar;
}

// The viewer's pages sit in a stacked layout; the note and the toast overlay are children of the
// viewer outside that layout, so they float over whichever page shows.
QWidget* SectionPickerView::makeViewer()
{
    m_viewer = new QWidget;
    m_viewer->setAutoFillBackground(true);
    QPalette palette = m_viewer->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_viewer->setPalette(palette);
    m_viewer->setMinimumHeight(120);
    m_pages = new QStackedLayout(m_viewer);
    m_emptyPage = makeEmptyPage();
    m_loadingPage = makeLoadingPage();
    m_failurePage = makeFailurePage();
    m_readyPage = makeReadyPage();
    for (QWidget* page : {m_emptyPage, m_loadingPage, m_failurePage, m_readyPage})
        m_pages->addWidget(page);

    m_note = PickerText::label(QString(), Size::caption);
    PickerText::tint(m_note, Qt::white);
    m_note->setParent(m_viewer);
    // Clicks pass through the note to the player view underneath, which toggles playback on a
    // press.
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setContentsMargins(10, 5, 10, 5);
    m_note->setStyleSheet(QStringLiteral("background: rgba(60,60,60,170); border-radius: 11px;"));
    m_note->hide();
    // m_model is dereferenced here, so the view must be built with a model.
    m_toastOverlay = new ToastOverlay(m_model->toasts(), m_viewer);
    // Watched for resizes, since the floating overlays do not move with the layout.
    m_viewer->installEventFilter(this);
    return m_viewer;
}

QWidget* SectionPickerView::makeEmptyPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(symbolLabel(QStringLiteral("scissors"), PickerText::colour(Tone::secondary), 40));
    auto* title = PickerText::label(QStringLiteral("Choose the Part You Want First"), Size::title3);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* description = PickerText::label(
        QStringLiteral("Paste a link and press Load. Snapkeel reads the video's details, you pick a section, and only "
                       "that section is downloaded."),
        Size::body, Tone::secondary);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setFixedWidth(420);
    column->addWidget(description, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* SectionPickerView::makeLoadingPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch(1);
    // No image is ever set on this spinner, so it always shows the turning arc.
    auto* spinner = new PictureView(true);
    spinner->setFixedSize(32, 32);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* reading = PickerText::label(QStringLiteral("Reading video details\u2026"), Size::body, Tone::secondary);
    reading->setAlignment(Qt::AlignCenter);
    column->addWidget(reading);
    auto* wait = PickerText::label(QStringLiteral("This can take up to twenty seconds."), Size::caption, Tone::tertiary);
    wait->setAlignment(Qt::AlignCenter);
    column->addWidget(wait);
    column->addStretch(1);
    return page;
}

QWidget* SectionPickerView::makeFailurePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), 30));
    auto* heading = PickerText::label(QStringLiteral("Couldn't Read That Link"), Size::headline);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    m_failureMessage = PickerText::label(QString(), Size::callout, Tone::secondary);
    m_failureMessage->setAlignment(Qt::AlignCenter);
    m_failureMessage->setWordWrap(true);
    // Wrapped labels ask for little width; the message gets its full measure.
    m_failureMessage->setFixedWidth(480);
    m_failureMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // At most five lines of it.
    m_failureMessage->setMaximumHeight(QFontMetrics(m_failureMessage->font()).lineSpacing() * 5 + 2);
    column->addWidget(m_failureMessage, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"));
    connect(m_tryAgain, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->load();
    });
    buttons->addWidget(m_tryAgain, 0, Qt::AlignTop);
    // Shown or hidden by refreshFailure according to whether the downloader is stale.
    m_update = new DownloaderUpdateButton(m_updater);
    buttons->addWidget(m_update, 0, Qt::AlignTop);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Filled and shown by refreshFailure only when a downloader age can be worked out.
    m_stale = PickerText::label(QString(), Size::caption, Tone::tertiary);
    m_stale->setAlignment(Qt::AlignCenter);
    column->addWidget(m_stale);
    column->addStretch(1);
    return page;
}

QWidget* SectionPickerView::makeReadyPage()
{
    auto* page = new QWidget;
    // Three layers, one at a time: the stream first, at index 0, which refreshReady selects by
    // that index, then the storyboard frame, then the faded thumbnail.
    m_readyLayouts = new QStackedLayout(page);
    m_readyLayouts->setStackingMode(QStackedLayout::StackOne);

    auto* stream = new QWidget;
    auto* streamLayout = new QStackedLayout(stream);
    // StackAll keeps every child of the stream layer visible at once, the player and the badge
    // over it.
    streamLayout->setStackingMode(QStackedLayout::StackAll);
    m_playerView = new PlayerView;
    m_playerView->setPlayer(m_model->player());
    m_playerView->setControlsStyle(PlayerView::ControlsStyle::none);
    // Filtered so a left press on the picture toggles playback instead of reaching the player
    // view.
    m_playerView->installEventFilter(this);
    // The badge is a child of the stream layer but not in its layout; placeOverlays centres it by
    // hand.
    m_badge = new PausedBadge(stream);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    streamLayout->addWidget(m_playerView);

    auto* frame = new PictureView(true);
    m_frameView = frame;
    auto* thumbnail = new PictureView(false, 0.5);
    m_thumbnailView = thumbnail;
    m_readyLayouts->addWidget(stream);
    m_readyLayouts->addWidget(frame);
    m_readyLayouts->addWidget(thumbnail);
    return page;
}

QString SectionPickerView::title() const
{
    // Falls back to a fixed title until details are read.
    if (m_model && m_model->details())
        return m_model->details()->title;
    return QStringLiteral("New Clip from Link");
}

// Empty without details; otherwise the non-empty uploader and the clock-formatted duration, each
// only when known, joined by a middle dot, for example an uploader with a 90-second video gives
// the uploader, a dot and TimeFormat's clock form of 90.
QString SectionPickerView::subtitle() const
{
    if (!m_model || !m_model->details())
        return QString();
    const VideoDetails& details = *m_model->details();
    QStringList parts;
    if (details.uploader && !details.uploader->isEmpty())
        parts << *details.uploader;
    if (details.duration)
        parts << TimeFormat::clock(*details.duration);
    return parts.join(QStringLiteral(" \u00b7 "));
}

// isVisibleTo asks whether the note would show within the viewer, so the answer holds even while
// the window itself is not on screen.
QString SectionPickerView::viewerNote() const { return m_note->isVisibleTo(m_viewer) ? m_note->text() : QString(); }

QString SectionPickerView::staleLine() const { return m_stale->isVisibleTo(m_failurePage) ? m_stale->text() : QString(); }

QWidget* SectionPickerView::currentPage() const { return m_pages->currentWidget(); }

// The field is not written here: the model is given the trimmed text and refresh copies it into
// the field. An empty clipboard changes nothing.
void SectionPickerView::paste()
{
    if (!m_model)
        return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    m_model->setUrlText(text.trimmed());
}

void SectionPickerView::togglePlayback() { m_deck->togglePlayback(); }

void SectionPickerView::refresh()
{
    if (!m_model)
        return;
    const Phase phase = m_model->phase();
    // Writing the field only when it differs leaves the cursor and undo history alone while the
    // user types.
    if (m_link->text() != m_model->urlText())
        m_link->setText(m_model->urlText());
    // Only spaces and tabs count as blank here; the model trims the rest.
    QString link = m_model->urlText();
    // A link of only spaces and tabs counts as blank, so "  \t" leaves Load disabled; other
    // whitespace still counts as text.
    link.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    m_load->setText(phase == Phase::ready ? QStringLiteral("Reload") : QStringLiteral("Load"));
    // Load is also off while a load runs, so a second load cannot start over it.
    m_load->setEnabled(!link.isEmpty() && phase != Phase::loading);
    // Before a video is ready Load is the default, highlighted button; once ready it becomes a
    // plain Reload.
    m_load->setDefault(phase != Phase::ready);
    m_load->setStyleSheet(phase == Phase::ready
                              ? QString()
                              : QStringLiteral("QPushButton:enabled { background: palette(highlight); color: white; "
                                               "border-radius: 5px; padding: 4px 14px; }"));

    // Once a video is shown the keys are the window's: the link field lets go
    // of the focus it took when the window opened, until it is clicked again.
    // The window may not be active yet: what it will focus counts too.
    if (phase == Phase::ready && m_shownPhase != Phase::ready) {
        const QWidget* focus = window()->focusWidget();
        if (!focus || focus == m_link)
            setFocus(Qt::OtherFocusReason);
    }
    m_shownPhase = phase;

    switch (phase) {
    case Phase::enterLink: m_pages->setCurrentWidget(m_emptyPage); break;
    case Phase::loading: m_pages->setCurrentWidget(m_loadingPage); break;
    case Phase::failed: m_pages->setCurrentWidget(m_failurePage); break;
    case Phase::ready: m_pages->setCurrentWidget(m_readyPage); break;
    }
    // Both run in every phase, so the failure text and preview are current before their pages are
    // next shown.
    refreshFailure();
    refreshReady();
    m_deck->setVisible(phase == Phase::ready);
    m_deckDivider->setVisible(phase == Phase::ready);
    emit titleChanged();
}

// The message is copied from the model each time; the update button shows only for a stale
// downloader, and the age line needs both a known version and an age from
// DownloaderRelease::ageInDays.
void SectionPickerView::refreshFailure()
{
    if (!m_model)
        return;
    m_failureMessage->setText(m_model->failure());
    const bool stale = m_updater && m_updater->isStale();
    m_update->setVisible(stale);
    QString line;
    if (stale && m_updater->currentVersion()) {
        const std::optional<qint64> age =
            DownloaderRelease::ageInDays(*m_updater->currentVersion(), QDateTime::currentDateTimeUtc());
        if (age)
            line = QStringLiteral("The downloader is ") + QString::number(*age) +
                   QStringLiteral(" days old. Video sites often refuse old versions.");
    }
    m_stale->setText(line);
    // An empty line is hidden, so staleLine returns empty whenever no age could be worked out.
    m_stale->setVisible(!line.isEmpty());
}

// The stream wins over storyboard frames, which win over the thumbnail; any phase but ready also
// reaches the last branch, where the note is set but stays hidden and fetchThumbnail clears the
// picture when there are no details.
void SectionPickerView::refreshReady()
{
    const bool ready = m_model->phase() == Phase::ready;
    QString note;
    if (ready && m_model->usesStream()) {
        m_readyLayouts->setCurrentIndex(0);
    } else if (ready && m_model->storyboard()) {
        m_readyLayouts->setCurrentWidget(m_frameView);
        static_cast<PictureView*>(m_frameView)->setImage(m_model->previewFrame());
        // The deck's step is rounded for the note: a step of 4.6 seconds reads "one every 5 s".
        note = QStringLiteral("Preview frames, one every ") + QString::number(qRound(SectionPickerDeck::step(*m_model))) +
               QStringLiteral(" s. The download is full quality.");
    } else {
        m_readyLayouts->setCurrentWidget(m_thumbnailView);
        note = QStringLiteral("This site offers no preview. Type the start and end times below.");
        fetchThumbnail();
    }
    m_note->setText(note);
    m_note->setVisible(ready && !note.isEmpty());
    refreshPlaying();
    placeOverlays();
}

// The paused badge shows only over a stream that is not playing; frame and thumbnail previews
// never show it.
void SectionPickerView::refreshPlaying()
{
    if (m_model)
        m_badge->setVisible(m_model->usesStream() && !m_model->player()->isPlaying());
    placeOverlays();
}

// Keyed on the address: the same address returns at once, so repeated refreshes do not fetch
// again, while a new one clears the old picture before anything else.
void SectionPickerView::fetchThumbnail()
{
    const std::optional<QString> address = m_model->details() ? m_model->details()->thumbnailURL : std::nullopt;
    const QString url = address.value_or(QString());
    if (url == m_thumbnailURL)
        return;
    m_thumbnailURL = url;
    m_thumbnail = QImage();
    static_cast<PictureView*>(m_thumbnailView)->setImage(QImage());
    const QUrl parsed(url, QUrl::StrictMode);
    // An empty address, one that fails strict parsing, or one without a scheme leaves the
    // thumbnail empty with no request.
    if (url.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty())
        return;
    // The same guarded fetch as the storyboard sheets: web addresses only,
    // a size limit, and decoded off the main thread.
    SheetFetch::fetch(m_network, parsed).then(this, [this, url](const QImage& image) {
        // A picture that fails or arrives for an older video shows nothing.
        if (image.isNull() || url != m_thumbnailURL)
            return;
        m_thumbnail = image;
        static_cast<PictureView*>(m_thumbnailView)->setImage(image);
    });
}

// The note sits 10 pixels in from the viewer's bottom-left corner and the badge is centred in its
// stream layer; raising in this order leaves the toasts above both.
void SectionPickerView::placeOverlays()
{
    if (!m_viewer)
        return;
    m_note->adjustSize();
    m_note->move(10, m_viewer->height() - m_note->height() - 10);
    m_note->raise();
    if (m_badge && m_badge->parentWidget()) {
        const QSize size = m_badge->sizeHint();
        const QWidget* stage = m_badge->parentWidget();
        m_badge->setGeometry((stage->width() - size.width()) / 2, (stage->height() - size.height()) / 2, size.width(),
                             size.height());
        m_badge->raise();
    }
    m_toastOverlay->raise();
}

bool SectionPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl with Return or Enter is swallowed in the link field, so the field never sees it and
    // returnPressed does not load again.
    if (watched == m_link && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier))
            return true;
    }
    if (watched == m_playerView && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        togglePlayback();
        return true;
    }
    // The filter sees the resize before the viewer's layout has sized its pages, so placement
    // waits for the event loop to let the pages settle first.
    if (watched == m_viewer && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &SectionPickerView::placeOverlays);
    return QWidget::eventFilter(watched, event);
}

// The overlays are placed again when the whole view is resized as well.
void SectionPickerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}
