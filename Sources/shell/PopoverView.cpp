/*
 * Builds the popover's content. The link entry sits at the top and is wired to a PopoverModel:
 * user edits go into the model, and the model's changed signal drives syncFromModel back into the
 * widgets. Under it, the Recent and footer rows are thrown away and built again whenever the
 * library, the sequence or the downloader updater changes. Each row action first runs the dismiss
 * callback and then calls the coordinator, if it still exists. After each rebuild the view resizes
 * itself and emits rowsChanged so its owner can refit the window.
 */
#include "shell/PopoverView.h"

#include "downloads/DownloaderUpdater.h"
#include "library/ClipLibrary.h"
#include "library/ClipThumbnail.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/PopoverModel.h"
#include "kit/KeyNames.h"
#include "kit/MenuRow.h"
#include "kit/SegmentedControl.h"
#include "kit/Symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::optional<QString> clipboardText()
{
    // An empty clipboard and one without text both become nothing, so the model never sees an
    // empty offer.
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

// The secondary colour of the row texts and symbols.
QColor secondary(const QWidget* widget)
{
    // The placeholder text colour serves as the muted colour for row symbols, matching the labels
    // that use the PlaceholderText role.
    return widget->palette().color(QPalette::PlaceholderText);
}

// A symbol as a label: the rows' leading and trailing views.
QLabel* symbolLabel(const QString& name, const QColor& colour, int size, int width)
{
    auto* label = new QLabel;
    label->setPixmap(Symbols::icon(name, colour, size).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    // A fixed width wider than the symbol keeps the column aligned across rows whose symbols
    // differ in width.
    label->setFixedWidth(width);
    return label;
}

// The leading view of a footer row: its symbol centred in a frame 18 wide.
QLabel* rowIcon(const QString& name, const QColor& colour)
{
    return symbolLabel(name, colour, 16, 18);
}

// A trailing text in a smaller font.
QLabel* trailingText(const QString& text, double scale)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    // Scales the label's own point size, so 0.85 of a 12-point font gives 10.2 points.
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

PopoverView::PopoverView(AppCoordinator* coordinator, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_coordinator(coordinator), m_dismiss(std::move(dismiss)), m_model(new PopoverModel(this))
{
    // The fixed width lets rebuildLists and adjustSize change only the height.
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
    // Hints for URL input and no prediction, for on-screen keyboards and input methods.
    m_field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    fieldRow->addWidget(m_field, 1);
    auto* paste = new QToolButton;
    paste->setIcon(Symbols::icon(QStringLiteral("doc.on.clipboard"), palette().color(QPalette::ButtonText), 16));
    paste->setAccessibleName(QStringLiteral("Paste from the clipboard"));
    paste->setToolTip(QStringLiteral("Paste from the clipboard"));
    fieldRow->addWidget(paste);
    link->addLayout(fieldRow);
    m_note = new QLabel(PopoverModel::clipboardNote);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    m_note->setWordWrap(true);
    link->addWidget(m_note);
    m_format = new SegmentedControl(QStringLiteral("Download as"),
                                    {QStringLiteral("Video"), QStringLiteral("Audio Only")});
    link->addWidget(m_format);
    m_choose = new QPushButton(QStringLiteral("Choose Section\u2026"));
    // Being the default button lets Return trigger it, while the field's returnPressed runs start
    // as well.
    m_choose->setDefault(true);
    m_choose->setToolTip(QStringLiteral("Pick the part of the video you want; only that part is downloaded"));
    link->addWidget(m_choose);
    column->addLayout(link);

    m_lists = new QWidget;
    m_listsLayout = new QVBoxLayout(m_lists);
    m_listsLayout->setContentsMargins(0, 0, 0, 0);
    m_listsLayout->setSpacing(0);
    column->addWidget(m_lists);

    // textEdited fires only for user edits, not for setText, so syncFromModel writing the field
    // does not feed back into the model.
    connect(m_field, &QLineEdit::textEdited, m_model, &PopoverModel::setUrlText);
    connect(m_field, &QLineEdit::returnPressed, this, &PopoverView::start);
    connect(m_choose, &QPushButton::clicked, this, &PopoverView::start);
    connect(paste, &QToolButton::clicked, this, [this] { m_model->paste(clipboardText()); });
    connect(m_format, &SegmentedControl::chosen, this,
            [this](int index) { m_model->setFormat(index == 1 ? OutputFormat::mp3 : OutputFormat::mp4); });
    connect(m_model, &PopoverModel::changed, this, &PopoverView::syncFromModel);

    connect(coordinator->library(), &ClipLibrary::clipsChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->timeline(), &TimelineModel::clipsChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->updater(), &DownloaderUpdater::stateChanged, this, &PopoverView::rebuildLists);
    connect(coordinator->updater(), &DownloaderUpdater::currentVersionChanged, this, &PopoverView::rebuildLists);
    // Both run once so the first showing matches the model and the current library before any
    // signal arrives.
    syncFromModel();
    rebuildLists();
}

void PopoverView::offerClipboardLink()
{
    m_model->offerClipboardLink(clipboardText());
}

void PopoverView::focusLinkField()
{
    m_field->setFocus(Qt::PopupFocusReason);
}

void PopoverView::syncFromModel()
{
    // Writing only when the text differs keeps the cursor where it is while the user types, since
    // setText moves it.
    if (m_field->text() != m_model->urlText())
        m_field->setText(m_model->urlText());
    m_note->setVisible(m_model->showsClipboardNote());
    m_choose->setEnabled(m_model->canStart());
    m_format->setCurrentIndex(m_model->format() == OutputFormat::mp3 ? 1 : 0);
}

void PopoverView::start()
{
    // A blank field yields nothing and leaves the popover open; otherwise the model has already
    // cleared the field.
    const std::optional<QString> link = m_model->start();
    if (!link)
        return;
    // The popover closes before the section picker opens. The format is read after start(), which
    // does not change it.
    if (m_dismiss)
        m_dismiss();
    m_coordinator->showSectionPicker(*link, m_model->format(), false);
}

void PopoverView::rebuildLists()
{
    // Empties the lists layout, deleting each old row widget, any nested layout and the layout
    // item, so the rows are not stacked twice.
    while (QLayoutItem* item = m_listsLayout->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    // Actions run later, from a click or a menu. The guarded pointer lets each one skip its call
    // if the coordinator has been destroyed in the meantime.
    QPointer<AppCoordinator> coordinator(m_coordinator);
    // Wraps an action so a click closes the popover first and then runs the action on the
    // coordinator, if it is still alive.
    const auto dismissThen = [this, coordinator](std::function<void(AppCoordinator*)> action) {
        return [this, coordinator, action] {
            if (m_dismiss)
                m_dismiss();
            if (coordinator)
                action(coordinator);
        };
    };
    // Wraps a widget in a box with equal left and right margins; the dividers use it to stop 10
    // pixels short of each side.
    const auto inset = [](QWidget* widget, int horizontal) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(horizontal, 0, horizontal, 0);
        layout->addWidget(widget);
        return box;
    };

    const QList<MediaClip> recent = PopoverModel::recent(m_coordinator->library()->clips());
    // With an empty library there is neither a Recent heading nor its divider.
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
            auto* row = new MenuRow(clip.title, PopoverModel::recentSubtitle(clip),
                                    dismissThen([clip](AppCoordinator* c) { c->showPreview(clip); }),
                                    new ClipThumbnail(clip, QSize(40, 26)),
                                    symbolLabel(QStringLiteral("chevron.right"), secondary(this), 10, 10));
            row->setToolTip(QStringLiteral("Open in the preview window"));
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            // The menu is built when it is requested, not when the row is built, so the pin entry
            // reflects the library at that moment.
            connect(row, &QWidget::customContextMenuRequested, row, [this, row, clip, coordinator, dismissThen](QPoint at) {
                QMenu menu;
                menu.addAction(QStringLiteral("Quick Cut"), dismissThen([clip](AppCoordinator* c) { c->showQuickCut(clip); }));
                menu.addAction(QStringLiteral("Add to Clip Editor"), dismissThen([clip](AppCoordinator* c) { c->addToEditor(clip); }));
                menu.addSeparator();
                // The clip is looked up by id again. A clip no longer in the library gives nothing
                // and counts as unpinned, so the entry reads as a pin.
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
                // exec blocks until the menu closes; the menu lives on the stack and goes with
                // this call.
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
    const qsizetype inSequence = m_coordinator->timeline()->clips().size();
    rows->addWidget(new MenuRow(QStringLiteral("Clip Editor"), std::nullopt,
                                dismissThen([](AppCoordinator* c) { c->showEditor(); }),
                                rowIcon(QStringLiteral("film.stack"), secondary(this)),
                                inSequence > 0 ? trailingText(PopoverModel::sequenceCountText(inSequence), 0.85)
                                               : nullptr));
    rows->addWidget(new MenuRow(QStringLiteral("Open File\u2026"), std::nullopt, dismissThen([](AppCoordinator* c) {
                                    QPointer<AppCoordinator> guard(c);
                                    // importFile's result is taken up with the coordinator as
                                    // context. The guard checks again when the result arrives, and
                                    // the preview opens only when a clip came back.
                                    c->importFile().then(c, [guard](std::optional<MediaClip> clip) {
                                        if (guard && clip)
                                            guard->showPreview(*clip);
                                    });
                                }),
                                rowIcon(QStringLiteral("folder"), secondary(this))));
    DownloaderUpdater* updater = m_coordinator->updater();
    // The update row appears only when ageWarning returns text, that is for a stale downloader
    // whose age is known.
    if (const std::optional<QString> age =
            PopoverModel::ageWarning(updater->isStale(), updater->currentVersion(), QDateTime::currentDateTimeUtc()))
        rows->addWidget(new MenuRow(QStringLiteral("Update Downloader\u2026"), *age,
                                    dismissThen([](AppCoordinator* c) { c->checkDownloaderUpdate(); }),
                                    rowIcon(QStringLiteral("arrow.down.circle"), QColor(255, 149, 0))));
    auto* line = divider();
    auto* padded = new QWidget;
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(4, 4, 4, 4);
    pad->addWidget(line);
    rows->addWidget(padded);
    // A label only: the menus' Quit takes the key.
    rows->addWidget(new MenuRow(QStringLiteral("Quit Snapkeel"), std::nullopt, dismissThen([](AppCoordinator* c) { c->quit(); }),
                                rowIcon(QStringLiteral("power"), secondary(this)),
                                trailingText(KeyNames::text(Qt::CTRL | Qt::Key_Q), 0.93)));
    m_listsLayout->addWidget(footer);
    // The height follows the rebuilt rows; rowsChanged then lets the owner resize and place the
    // window again.
    adjustSize();
    emit rowsChanged();
}
