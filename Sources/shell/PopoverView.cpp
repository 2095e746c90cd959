#include "shell/PopoverView.h"

#include "downloads/DownloaderUpdater.h"
#include "library/ClipLibrary.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/PopoverModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::optional<QString> clipboardText()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// One clickable row: an icon or picture, a title with an optional subtitle,
// and an optional trailing text.
class Row : public QFrame {
public:
    Row(const QPixmap& leading, const QString& title, const QString& subtitle, const QString& trailing,
        std::function<void()> action)
        : m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 5, 8, 5);
        layout->setSpacing(8);
        auto* icon = new QLabel;
        icon->setPixmap(leading);
        icon->setMinimumWidth(18);
        layout->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* titleLabel = new QLabel(title);
        texts->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            auto* sub = new QLabel(subtitle);
            QFont small = sub->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            sub->setFont(small);
            sub->setForegroundRole(QPalette::PlaceholderText);
            texts->addWidget(sub);
        }
        layout->addLayout(texts, 1);
        if (!trailing.isEmpty()) {
            auto* trail = new QLabel(trailing);
            trail->setForegroundRole(QPalette::PlaceholderText);
            layout->addWidget(trail);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }
    void enterEvent(QEnterEvent*) override { setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.18); border-radius: 6px;")); }
    void leaveEvent(QEvent*) override { setStyleSheet(QString()); }

private:
    std::function<void()> m_action;
};

QPixmap symbol(const QString& themeName, const QColor& tint = QColor())
{
    QPixmap pixmap = QIcon::fromTheme(themeName).pixmap(16, 16);
    if (!pixmap.isNull() && tint.isValid()) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), tint);
    }
    return pixmap;
}

QPixmap thumbnail(const MediaClip& clip)
{
    QPixmap picture(40, 26);
    picture.fill(QColor(40, 40, 44));
    if (clip.thumbnail && !clip.thumbnail->isNull()) {
        QPainter painter(&picture);
        const QImage scaled = clip.thumbnail->scaled(picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPoint((40 - scaled.width()) / 2, (26 - scaled.height()) / 2), scaled);
    } else {
        QPainter painter(&picture);
        painter.drawPixmap(12, 5, symbol(clip.kind == MediaKind::audio ? QStringLiteral("audio-x-generic")
                                                                        : QStringLiteral("video-x-generic")));
    }
    return picture;
}

} // namespace

PopoverView::PopoverView(AppCoordinator* coordinator, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_coordinator(coordinator), m_dismiss(std::move(dismiss)), m_model(new PopoverModel(this))
{
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* link = new QVBoxLayout;
    link->setContentsMargins(14, 12, 14, 14);
    link->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("New Clip from Link"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    link->addWidget(heading);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    m_field = new QLineEdit;
    m_field->setPlaceholderText(QStringLiteral("Paste a video link"));
    m_field->setAccessibleName(QStringLiteral("Video link"));
    m_field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    fieldRow->addWidget(m_field, 1);
    auto* paste = new QToolButton;
    paste->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));
    paste->setText(QStringLiteral("Paste"));
    paste->setToolTip(QStringLiteral("Paste from the clipboard"));
    fieldRow->addWidget(paste);
    link->addLayout(fieldRow);
    m_note = new QLabel(PopoverModel::clipboardNote);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    m_note->setWordWrap(true);
    link->addWidget(m_note);
    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(0);
    m_format = new QButtonGroup(this);
    for (const auto& [title, format] : {std::pair{QStringLiteral("Video"), OutputFormat::mp4},
                                        std::pair{QStringLiteral("Audio Only"), OutputFormat::mp3}}) {
        auto* segment = new QPushButton(title);
        segment->setCheckable(true);
        m_format->addButton(segment, int(format));
        formatRow->addWidget(segment);
    }
    link->addLayout(formatRow);
    m_choose = new QPushButton(QStringLiteral("Choose Section\u2026"));
    m_choose->setDefault(true);
    m_choose->setToolTip(QStringLiteral("Pick the part of the video you want; only that part is downloaded"));
    link->addWidget(m_choose);
    column->addLayout(link);

    m_lists = new QWidget;
    m_listsLayout = new QVBoxLayout(m_lists);
    m_listsLayout->setContentsMargins(0, 0, 0, 0);
    m_listsLayout->setSpacing(0);
    column->addWidget(m_lists);

    connect(m_field, &QLineEdit::textEdited, m_model, &PopoverModel::setUrlText);
    connect(m_field, &QLineEdit::returnPressed, this, &PopoverView::start);
    connect(m_choose, &QPushButton::clicked, this, &PopoverView::start);
    connect(paste, &QToolButton::clicked, this, [this] { m_model->paste(clipboardText()); });
    connect(m_format, &QButtonGroup::idClicked, this, [this](int id) { m_model->setFormat(OutputFormat(id)); });
    connect(m_model, &PopoverModel::changed, this, &PopoverView::syncFromModel);

    connect(coordinator->library(), &ClipLibrary::clipsChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->timeline(), &TimelineModel::clipsChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->updater(), &DownloaderUpdater::stateChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->updater(), &DownloaderUpdater::currentVersionChanged, this, &PopoverView::rebuildLists);
    syncFromModel();
    rebuildLists();
}

void PopoverView::offerClipboardLink()
{
    m_model->offerClipboardLink(clipboardText());
}

void PopoverView::syncFromModel()
{
    if (m_field->text() != m_model->urlText())
        m_field->setText(m_model->urlText());
    m_note->setVisible(m_model->showsClipboardNote());
    m_choose->setEnabled(m_model->canStart());
    if (QAbstractButton* segment = m_format->button(int(m_model->format())))
        segment->setChecked(true);
}

void PopoverView::start()
{
    const std::optional<QString> link = m_model->start();
    if (!link)
        return;
    if (m_dismiss)
        m_dismiss();
    m_coordinator->showSectionPicker(*link, m_model->format(), false);
}

void PopoverView::rebuildLists()
{
    while (QLayoutItem* item = m_listsLayout->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    QPointer<AppCoordinator> coordinator(m_coordinator);
    const auto dismissThen = [this, coordinator](std::function<void(AppCoordinator*)> action) {
        return [this, coordinator, action] {
            if (m_dismiss)
                m_dismiss();
            if (coordinator)
                action(coordinator);
        };
    };
    const auto inset = [](QWidget* widget, int horizontal) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(horizontal, 0, horizontal, 0);
        layout->addWidget(widget);
        return box;
    };

    const QList<MediaClip> recent = PopoverModel::recent(m_coordinator->library()->clips());
    if (!recent.isEmpty()) {
        m_listsLayout->addWidget(inset(divider(), 10));
        auto* section = new QWidget;
        auto* rows = new QVBoxLayout(section);
        rows->setContentsMargins(6, 6, 6, 6);
        rows->setSpacing(0);
        auto* title = new QLabel(QStringLiteral("Recent"));
        QFont caption = title->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        caption.setWeight(QFont::DemiBold);
        title->setFont(caption);
        title->setForegroundRole(QPalette::PlaceholderText);
        title->setContentsMargins(8, 4, 8, 2);
        rows->addWidget(title);
        for (const MediaClip& clip : recent) {
            auto* row = new Row(thumbnail(clip), clip.title, PopoverModel::recentSubtitle(clip), QStringLiteral("\u203A"),
                                dismissThen([clip](AppCoordinator* c) { c->showPreview(clip); }));
            row->setToolTip(QStringLiteral("Open in the preview window"));
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(row, &QWidget::customContextMenuRequested, row, [this, row, clip, coordinator, dismissThen](QPoint at) {
                QMenu menu;
                menu.addAction(QStringLiteral("Quick Cut"), dismissThen([clip](AppCoordinator* c) { c->showQuickCut(clip); }));
                menu.addAction(QStringLiteral("Add to Clip Editor"), dismissThen([clip](AppCoordinator* c) { c->addToEditor(clip); }));
                menu.addSeparator();
                const std::optional<MediaClip> now = m_coordinator->library()->clip(clip.id);
                const bool pinned = now && now->isPinned;
                menu.addAction(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Top of Library"), [coordinator, clip, pinned] {
                    if (coordinator)
                        coordinator->library()->setPinned(clip.id, !pinned);
                });
                menu.addAction(QStringLiteral("Save to Downloads"), [coordinator, clip] {
                    if (coordinator)
                        coordinator->saveFull(clip);
                });
                menu.addSeparator();
                menu.addAction(QStringLiteral("Remove"), [coordinator, clip] {
                    if (coordinator)
                        coordinator->removeFromLibrary(clip.id);
                });
                menu.exec(row->mapToGlobal(at));
            });
            rows->addWidget(row);
        }
        m_listsLayout->addWidget(section);
    }

    m_listsLayout->addWidget(inset(divider(), 10));
    auto* footer = new QWidget;
    auto* rows = new QVBoxLayout(footer);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(0);
    rows->addWidget(new Row(symbol(QStringLiteral("video-x-generic")), QStringLiteral("Clip Editor"), QString(),
                            PopoverModel::sequenceCountText(m_coordinator->timeline()->clips().size()),
                            dismissThen([](AppCoordinator* c) { c->showEditor(); })));
    rows->addWidget(new Row(symbol(QStringLiteral("folder")), QStringLiteral("Open File\u2026"), QString(), QString(),
                            dismissThen([](AppCoordinator* c) {
                                QPointer<AppCoordinator> guard(c);
                                c->importFile().then(c, [guard](std::optional<MediaClip> clip) {
                                    if (guard && clip)
                                        guard->showPreview(*clip);
                                });
                            })));
    DownloaderUpdater* updater = m_coordinator->updater();
    if (const std::optional<QString> age =
            PopoverModel::ageWarning(updater->isStale(), updater->currentVersion(), QDateTime::currentDateTimeUtc()))
        rows->addWidget(new Row(symbol(QStringLiteral("download"), QColor(255, 149, 0)), QStringLiteral("Update Downloader\u2026"),
                                *age, QString(), dismissThen([](AppCoordinator* c) { c->checkDownloaderUpdate(); })));
    auto* line = divider();
    auto* padded = new QWidget;
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(4, 4, 4, 4);
    pad->addWidget(line);
    rows->addWidget(padded);
    rows->addWidget(new Row(symbol(QStringLiteral("system-shutdown")), QStringLiteral("Quit Snapkeel"), QString(),
                            QStringLiteral("Ctrl+Q"), [] { QApplication::quit(); }));
    m_listsLayout->addWidget(footer);
    adjustSize();
}
