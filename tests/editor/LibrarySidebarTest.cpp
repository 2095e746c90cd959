/*
 * Tests the library sidebar against a real editor fixture: clip rows, the Projects, Pinned and
 * Library sections, the clip context menu, drag payloads, the disk-usage text, title shortening,
 * and keeping the scroll place through library and project changes. Each test adopts clips into
 * the fixture's library, calls settle() so the sidebar catches up, then reads the sidebar through
 * accessors such as libraryRows(), sectionTitles() and projectRows(). SetUp builds the sidebar
 * with callbacks that record quick-cut and preview requests in two lists, copy clips to Downloads
 * through ExportEngine and remove clips from the library. TearDown destroys the sidebar before the
 * fixture.
 */
#include "EditorFixture.h"
#include "LibrarySeed.h"

#include "editor/LibraryRow.h"
#include "editor/LibrarySidebar.h"
#include "editor/ProjectRow.h"
#include "export/ExportEngine.h"
#include "kit/TitleLabel.h"
#include "kit/ToastCenter.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using TestSupport::waitFor;
using TestSupport::waitUntil;

namespace {

// detail() writes the duration as minutes and zero-padded seconds, then a dot and the kind: 65 s
// gives 1:05 and 42 s gives 0:42.
TEST(LibraryRowDetail, ReadsLengthAndKind)
{
    const struct {
        double duration;
        MediaKind kind;
        QString detail;
    } cases[] = {
        {65, MediaKind::video, QStringLiteral("1:05 · Video")},
        {42, MediaKind::audio, QStringLiteral("0:42 · Audio")},
    };
    for (const auto& c : cases) {
        // Only duration and kind are set on an otherwise default clip.
        MediaClip clip;
        clip.duration = c.duration;
        clip.kind = c.kind;
        EXPECT_EQ(LibraryRow::detail(clip), c.detail);
    }
}

class LibrarySidebarTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Saving copies to Downloads and removing takes the clip out of the
        // library, as the application's actions do once nothing needs asking.
        ClipLibrary* library = app->library();
        // The callbacks capture this and the library pointer, so the sidebar must not outlive the
        // fixture; TearDown depends on that.
        sidebar = std::make_unique<LibrarySidebar>(
            model.get(), LibrarySidebar::AppActions{
                             [this](const MediaClip& clip) { quickCuts.append(clip.id); },
                             [this](const MediaClip& clip) { previews.append(clip.id); },
                             [](const MediaClip& clip) { return std::optional(ExportEngine::copyToDownloads(clip)); },
                             [library](const QUuid& id) { library->remove(id); },
                             {}});
    }

    void TearDown() override
    {
        // Reset first, while quickCuts, previews and the library that the sidebar's callbacks
        // point into still exist.
        sidebar.reset();
        EditorFixture::TearDown();
    }

    // Three clips in library order A, B, C.
    QList<MediaClip> threeClips()
    {
        // adopt is called in list order, so the library holds A, B, C in that order; the order
        // checks in the tests below rely on it.
        return {adopt(TestSupport::videoWithSound(2), QStringLiteral("A")),
                adopt(TestSupport::silentVideo(3), QStringLiteral("B")),
                adopt(TestSupport::audioOnly(2), QStringLiteral("C"))};
    }

    QAction* menuItem(const QUuid& clicked, const QString& text)
    {
        // Each call builds a new menu parented to the sidebar, so the menus pile up until the
        // sidebar is destroyed. A null menu or no exact text match gives nullptr, and callers that
        // trigger without checking assume the item exists.
        QMenu* menu = sidebar->makeClipMenu(clicked, sidebar.get());
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    QList<QUuid> sequenceSources() const
    {
        QList<QUuid> sources;
        // Source IDs in timeline order, so they compare directly with library clip IDs.
        for (const TimelineClip& clip : timeline().clips())
            sources.append(clip.sourceID);
        return sources;
    }

    std::unique_ptr<LibrarySidebar> sidebar;
    QList<QUuid> quickCuts;
    QList<QUuid> previews;
};

TEST_F(LibrarySidebarTest, TheSizeIsWalkedAgainOnceAClipsPicturesAreWritten)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("A"));
    ClipLibrary& library = *app->library();
    // Waits up to 60 s until nothing is being enriched, so the pictures are on disk before the
    // sizes are read.
    ASSERT_TRUE(waitUntil([&] { return library.pendingEnrichments() == 0; }, 60000));
    // Both sizes are formatted the same way, one decimal with SI units, so they compare as plain
    // strings with the sidebar's text.
    const QString whole = QLocale().formattedDataSize(library.diskUsage(), 1, QLocale::DataSizeSIFormat);
    const QString mediaAlone = QLocale().formattedDataSize(QFileInfo(clip.filePath()).size(), 1,
                                                           QLocale::DataSizeSIFormat);
    // If the two strings matched, the check below could not tell the whole size from the media
    // file's size alone.
    ASSERT_NE(whole, mediaAlone) << "the pictures add to the size";
    // Without asking: the figure follows the library by itself.
    EXPECT_TRUE(waitUntil([&] { return sidebar->diskUsageText() == whole; }, 5000))
        << sidebar->diskUsageText().toStdString() << " shown, " << whole.toStdString() << " on disk";

    // Removing the only clip empties the library; settle lets the sidebar react before its text is
    // read.
    library.remove(clip.id);
    settle();
    EXPECT_TRUE(sidebar->diskUsageText().isEmpty()) << "an empty library shows no size";
}

TEST_F(LibrarySidebarTest, SectionsFollowTheLibraryAndPinningMovesRows)
{
    // An empty library has only two sections, a hint message and no size.
    EXPECT_EQ(sidebar->sectionTitles(), (QStringList{QStringLiteral("Projects"), QStringLiteral("Library")}));
    EXPECT_EQ(sidebar->libraryMessage(), QStringLiteral("Clips you download or import appear here."));
    EXPECT_TRUE(sidebar->diskUsageText().isEmpty());

    const QList<MediaClip> clips = threeClips();
    settle();
    // Rows follow library order, which here is adoption order.
    EXPECT_EQ(sidebar->libraryRows(), (QList<QUuid>{clips[0].id, clips[1].id, clips[2].id}));
    EXPECT_TRUE(sidebar->libraryMessage().isEmpty());
    // The size is refreshed here and waited for, for up to 10 s.
    ASSERT_TRUE(waitFor(sidebar->refreshDiskUsage(), 10000));
    EXPECT_FALSE(sidebar->diskUsageText().isEmpty());

    // Pinning every clip empties the Library part, so a Pinned section appears and the library
    // shows its all-pinned message.
    for (const MediaClip& clip : clips) {
        QAction* pin = menuItem(clip.id, QStringLiteral("Pin to Top of Library"));
        ASSERT_TRUE(pin);
        pin->trigger();
    }
    settle();
    EXPECT_EQ(sidebar->sectionTitles(),
              (QStringList{QStringLiteral("Projects"), QStringLiteral("Pinned"), QStringLiteral("Library")}));
    EXPECT_EQ(sidebar->libraryMessage(), QStringLiteral("Everything is pinned."));

    // Unpinning B sends it back below the pinned A and C.
    QAction* unpin = menuItem(clips[1].id, QStringLiteral("Unpin"));
    ASSERT_TRUE(unpin);
    unpin->trigger();
    settle();
    EXPECT_TRUE(sidebar->libraryMessage().isEmpty());
    // Pinned rows first, each part in library order.
    EXPECT_EQ(sidebar->libraryRows(), (QList<QUuid>{clips[0].id, clips[2].id, clips[1].id}));
}

TEST_F(LibrarySidebarTest, TheMenuActsOnTheClickedRowAndDoubleClickAddsInListOrder)
{
    const QList<MediaClip> clips = threeClips();
    settle();

    // Inside a three-row selection the menu still names the row clicked.
    model->setLibrarySelection({clips[0].id, clips[1].id, clips[2].id});
    // Each clip's menu previews that clip alone, so previews records A, B and C once each, in
    // click order.
    for (const MediaClip& clip : clips) {
        QAction* preview = menuItem(clip.id, QStringLiteral("Open Preview"));
        ASSERT_TRUE(preview);
        preview->trigger();
    }
    EXPECT_EQ(previews, (QList<QUuid>{clips[0].id, clips[1].id, clips[2].id}));
    menuItem(clips[1].id, QStringLiteral("Quick Cut…"))->trigger();
    EXPECT_EQ(quickCuts, QList<QUuid>{clips[1].id});
    // std::nullopt is the click on empty space.
    EXPECT_FALSE(sidebar->makeClipMenu(std::nullopt, sidebar.get())) << "empty space opens no menu";
    EXPECT_FALSE(sidebar->makeClipMenu(QUuid::createUuid(), sidebar.get())) << "a clip that is gone has none";

    // Add to Start: the only clip of an empty sequence, then before the first.
    menuItem(clips[1].id, QStringLiteral("Add to Start of Sequence"))->trigger();
    // Add to Start puts B in the empty sequence, then C goes before B, and A added at the end
    // gives C, B, A.
    EXPECT_EQ(sequenceSources(), QList<QUuid>{clips[1].id});
    menuItem(clips[2].id, QStringLiteral("Add to Start of Sequence"))->trigger();
    EXPECT_EQ(sequenceSources(), (QList<QUuid>{clips[2].id, clips[1].id}));
    menuItem(clips[0].id, QStringLiteral("Add to End of Sequence"))->trigger();
    EXPECT_EQ(sequenceSources(), (QList<QUuid>{clips[2].id, clips[1].id, clips[0].id}));

    // With an empty timeline, addSelection appends the selected clips in list order A, B, C.
    timeline().load({});
    sidebar->addSelection();
    EXPECT_EQ(sequenceSources(), (QList<QUuid>{clips[0].id, clips[1].id, clips[2].id}));
    timeline().load({});
    // A one-clip selection adds only that clip.
    model->setLibrarySelection({clips[2].id});
    sidebar->addSelection();
    EXPECT_EQ(sequenceSources(), QList<QUuid>{clips[2].id});
}

TEST_F(LibrarySidebarTest, RowsDragTheLibraryPayloadAndProjectsAreNotSelectable)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("A"));
    settle();
    QListWidget* list = sidebar->list();
    bool sawProject = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Project rows can be neither selected nor dragged.
        if (qobject_cast<ProjectRow*>(list->itemWidget(item))) {
            sawProject = true;
            EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
            EXPECT_FALSE(item->flags() & Qt::ItemIsDragEnabled);
        }
        if (qobject_cast<LibraryRow*>(list->itemWidget(item))) {
            // The list model's drag data for the row holds lib: followed by the clip ID in upper
            // case, without braces.
            std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(i, 0)}));
            ASSERT_TRUE(data);
            EXPECT_EQ(data->text(), QStringLiteral("lib:") + clip.id.toString(QUuid::WithoutBraces).toUpper());
        }
    }
    EXPECT_TRUE(sawProject);
}

TEST_F(LibrarySidebarTest, SaveToDownloadsShowsTheSavedToast)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("Beach"));
    settle();
    // Runs the copyToDownloads callback set in SetUp; a toast naming the written file is then
    // expected on the model's toast center.
    menuItem(clip.id, QStringLiteral("Save to Downloads"))->trigger();
    const std::optional<ToastMessage>& toast = model->toasts()->current();
    ASSERT_TRUE(toast);
    ASSERT_TRUE(toast->revealPath);
    // revealPath must point at a file that now exists, and its file name must appear in the toast
    // in curly quotes.
    EXPECT_TRUE(QFileInfo::exists(*toast->revealPath));
    EXPECT_EQ(toast->text, QStringLiteral("Saved “%1”").arg(QFileInfo(*toast->revealPath).fileName()));
    EXPECT_EQ(toast->symbol, QStringLiteral("checkmark.circle.fill"));
}

TEST_F(LibrarySidebarTest, TheNewMenuStartsAProjectAndProjectRowsFollow)
{
    QMenu* menu = sidebar->newButton()->menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("New Project"));
    // Each new project is written, so both are listed.
    menu->actions().at(0)->trigger();
    menu->actions().at(0)->trigger();
    settle();
    const QList<ProjectRow*> rows = sidebar->projectRows();
    // The sidebar lists exactly the controller's projects, and only the controller's current
    // project is marked current.
    EXPECT_EQ(rows.size(), projects().projects().size());
    EXPECT_GE(rows.size(), 2);
    QList<QUuid> current;
    for (const ProjectRow* row : rows)
        if (row->isCurrent())
            current.append(row->project().id);
    EXPECT_EQ(current, QList<QUuid>{projects().current().id});

    // Renaming through a listed row rebuilds the list under it safely.
    ProjectRow* row = rows.first();
    const QUuid renamed = row->project().id;
    // Return commits the typed name, and the list rebuilds. The row is then found again by project
    // ID, not through the old pointer.
    row->startRenaming();
    row->nameField()->setText(QStringLiteral("Trip"));
    QTest::keyClick(row->nameField(), Qt::Key_Return);
    settle();
    QStringList names;
    for (const ProjectRow* shown : sidebar->projectRows())
        if (shown->project().id == renamed)
            names.append(shown->nameText());
    EXPECT_EQ(names, QStringList{QStringLiteral("Trip")});
}

// A long clip title or project name loses its middle to "…" to fit its row,
// as the menus shorten titles, and is never cut off mid-letter; a short one
// is shown whole, and a wider sidebar shows more of a long one.
TEST_F(LibrarySidebarTest, LongTitlesLoseTheirMiddleToFitTheirRow)
{
    const QString start = QStringLiteral("Quote \"me\" & $(echo pwned)");
    const QString end = QStringLiteral("told at last (Part 2)");
    // The middle phrase is repeated three times, so the test expects an ellipsis even in the
    // 420-point-wide sidebar.
    const QString title = start + QStringLiteral(" and the story of how it all began,").repeated(3) + QLatin1Char(' ') + end;
    const QString shortTitle = QStringLiteral("A & B");
    const MediaClip longClip = adopt(TestSupport::silentVideo(2), title);
    const MediaClip shortClip = adopt(TestSupport::silentVideo(3), shortTitle);
    // Confirms adopt kept the title unchanged, so comparing against title below holds.
    ASSERT_EQ(longClip.title, title);
    sidebar->resize(260, 420);
    sidebar->show();
    settle();

    // A project that is written, so it stays listed.
    sidebar->newButton()->menu()->actions().at(0)->trigger();
    settle();
    ProjectRow* project = sidebar->projectRows().value(0);
    ASSERT_TRUE(project);
    const QUuid projectID = project->project().id;
    project->startRenaming();
    // The project gets the same long name, so its name label is checked under the same rules.
    project->nameField()->setText(title);
    QTest::keyClick(project->nameField(), Qt::Key_Return);
    settle();

    // Pairs each clip row's title label with the clip's full title, and the renamed project's name
    // label with its full name. Rows are looked up again on each call.
    const auto labels = [&] {
        QList<std::pair<TitleLabel*, QString>> shown;
        QListWidget* list = sidebar->list();
        for (int i = 0; i < list->count(); ++i)
            if (auto* row = qobject_cast<LibraryRow*>(list->itemWidget(list->item(i))))
                shown.append({row->titleLabel(), row->clip().title});
        for (ProjectRow* row : sidebar->projectRows())
            if (row->project().id == projectID)
                shown.append({row->nameLabel(), row->nameText()});
        return shown;
    };
    // Two clip rows and one project row.
    ASSERT_EQ(labels().size(), 3);
    QList<qsizetype> narrowLengths;
    // Narrow goes first, so narrowLengths is filled before the wider pass compares against it by
    // the same index i. This needs labels() to return the rows in the same order both times.
    for (const int width : {260, 420}) {
        sidebar->resize(width, 420);
        settle();
        const auto shown = labels();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const auto& [label, whole] = shown[i];
            SCOPED_TRACE(width);
            SCOPED_TRACE(whole.toStdString());
            ASSERT_TRUE(label->isVisible());
            const QString text = label->text();
            const int room = label->contentsRect().width();
            // The shown text must fit the label's content width in the label's own font.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
            if (width == 260)
                narrowLengths.append(text.size());
            if (whole == shortTitle) {
                EXPECT_EQ(text, shortTitle);
                continue;
            }
            EXPECT_EQ(whole, title);
            // U+2026 is the ellipsis. The first six characters and the "(Part 2)" ending must
            // remain, so the middle is what was dropped.
            EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
            EXPECT_TRUE(text.startsWith(start.left(6))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("(Part 2)"))) << text.toStdString();
            if (width != 260) {
                // At 420 points each long label must show more characters than it did at 260.
                EXPECT_GT(text.size(), narrowLengths.value(i)) << text.toStdString();
            }
        }
    }
}

// A library long enough to scroll, filled before the library reads it.
class LongLibrarySidebarTest : public LibrarySidebarTest {
protected:
    void SetUp() override
    {
        // Forty clips are written into the fixture's Library folder before
        // LibrarySidebarTest::SetUp builds the sidebar.
        seeded = LibrarySeed::fill(folder.filePath(QStringLiteral("Library")), 40, TestSupport::videoWithSound(2));
        ASSERT_EQ(seeded.size(), 40);
        LibrarySidebarTest::SetUp();
        // Waits up to 60 s until nothing is pending. The 260 by 420 size then makes the 40 rows
        // overflow and scroll.
        ASSERT_TRUE(waitUntil([this] { return app->library()->pendingEnrichments() == 0; }, 60000));
        sidebar->resize(260, 420);
        sidebar->show();
        settle();
    }

    LibraryRow* rowOf(const QUuid& id) const
    {
        QListWidget* list = sidebar->list();
        for (int i = 0; i < list->count(); ++i)
            if (auto* row = qobject_cast<LibraryRow*>(list->itemWidget(list->item(i))); row && row->clip().id == id)
                return row;
        return nullptr;
    }

    // The row at the top of the view and where it sits: the user's place.
    std::pair<QString, int> place() const
    {
        QListWidget* list = sidebar->list();
        // The item at point (1, 1) is the top visible row. Its title and its top y in the viewport
        // together mark the place, so any shift of the rows changes the pair.
        QListWidgetItem* top = list->itemAt(QPoint(1, 1));
        if (!top)
            return {};
        const auto* row = qobject_cast<LibraryRow*>(list->itemWidget(top));
        // Rows that are not library rows, such as section headers, fall back to the item's text.
        return {row ? row->clip().title : top->text(), list->visualItemRect(top).top()};
    }

    QList<QUuid> seeded;
};

TEST_F(LongLibrarySidebarTest, ChangesKeepThePlaceTheSelectionAndARenameInProgress)
{
    ASSERT_EQ(sidebar->libraryRows(), seeded);
    QScrollBar* bar = sidebar->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Scrolls to halfway, so changes above the place would move it if the list did not keep it.
    bar->setValue(bar->maximum() / 2);
    const std::pair<QString, int> where = place();
    ASSERT_FALSE(where.first.isEmpty());
    ASSERT_NE(where.first, QStringLiteral("Clip 1"));

    model->setLibrarySelection({seeded[30]});
    // A QPointer turns null if its widget is deleted, so the checks below can tell rows updated in
    // place from rows rebuilt.
    const QPointer<LibraryRow> selected = rowOf(seeded[30]);
    const QPointer<LibraryRow> above = rowOf(seeded[1]);
    const QPointer<LibraryRow> moving = rowOf(seeded[0]);
    ASSERT_TRUE(selected && above && moving);
    ASSERT_EQ(sidebar->list()->selectedItems().size(), 1);

    const QPointer<ProjectRow> renaming = sidebar->projectRows().value(0);
    ASSERT_TRUE(renaming);
    renaming->startRenaming();
    // A half-typed rename is left open, and every change below must leave it open with this text.
    renaming->nameField()->setText(QStringLiteral("Half-typ"));

    // A copy of the first clip, used by the timeline change below.
    const MediaClip first = *app->library()->clip(seeded[0]);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a headline keystroke", [&] { projects().setHeadline(Headline(QStringLiteral("Best d"))); }},
        {"the headline's write", [&] { projects().saveNow(); }},
        {"a timeline edit and its save",
         [&] {
             // The edit and its save both go through before the checks.
             timeline().setClips({piece(first, 0, 1)});
             projects().saveNow();
         }},
        {"a look change", [&] {
             CaptionStyle style = projects().current().captionStyle;
             style.size = CaptionStyle::Size::large;
             projects().setCaptionStyle(style);
         }},
        {"a new project above the library", [&] { projects().newProject(); }},
        {"a clip pinned above the place", [&] { app->library()->setPinned(seeded[0], true); }},
        {"a clip removed below the place", [&] { app->library()->remove(seeded[39]); }},
        {"a clip added", [&] { adopt(TestSupport::silentVideo(2), QStringLiteral("New")); }},
    };
    // The changes run in order and build on each other. After each one, the place, the single
    // selection of clip 30, the surviving row widgets and the open rename must all be unchanged.
    for (const auto& c : changes) {
        c.make();
        settle();
        EXPECT_EQ(place(), where) << c.change;
        EXPECT_TRUE(selected && above) << c.change << ": rows are updated in place";
        EXPECT_EQ(model->librarySelection(), QSet<QUuid>{seeded[30]}) << c.change;
        ASSERT_EQ(sidebar->list()->selectedItems().size(), 1) << c.change;
        EXPECT_EQ(sidebar->list()->itemWidget(sidebar->list()->selectedItems().first()), selected.data()) << c.change;
        ASSERT_TRUE(renaming) << c.change;
        EXPECT_TRUE(renaming->isRenaming()) << c.change;
        EXPECT_EQ(renaming->nameField()->text(), QStringLiteral("Half-typ")) << c.change;
    }

    // What changed shows: the new clip at the end, the pinned one first, the
    // current project marked.
    QList<QUuid> rows = sidebar->libraryRows();
    // seeded[0] was pinned, so it leads. Removing seeded[39] and adding one clip leaves 40 rows.
    EXPECT_EQ(rows.first(), seeded[0]);
    EXPECT_EQ(rows.size(), 40);
    EXPECT_FALSE(rows.contains(seeded[39]));
    // The pinned row moved to the top with the same widget object.
    EXPECT_EQ(rowOf(seeded[0]), moving.data()) << "a row moves with its widget";
    ASSERT_TRUE(rowOf(seeded[0])->pinBadge());
    QList<QUuid> current;
    for (const ProjectRow* row : sidebar->projectRows())
        if (row->isCurrent())
            current.append(row->project().id);
    EXPECT_EQ(current, QList<QUuid>{projects().current().id});

    // Return still ends the rename as it would have.
    QTest::keyClick(renaming->nameField(), Qt::Key_E);
    // The kept draft plus the typed E must commit as Half-type.
    QTest::keyClick(renaming->nameField(), Qt::Key_Return);
    settle();
    QStringList names;
    for (const ProjectRow* row : sidebar->projectRows())
        names.append(row->nameText());
    EXPECT_TRUE(names.contains(QStringLiteral("Half-type"))) << names.join(QStringLiteral(", ")).toStdString();
}

} // namespace
