/*
 * Widget tests for BrandingForm and BrandingOverlay, each backed by a BrandingStore in a temporary
 * folder. control finds widgets by object name. Form edits are written through the store to
 * branding.json, and every other form on the same store updates to match. Clicking a button that
 * opens a modal dialog only returns once the dialog closes. whenModalShows therefore arms a
 * polling timer beforehand, which acts on the dialog from inside its event loop. The overlay tests
 * check the rectangles in currentLayout() and the pixels the overlay renders.
 */
#include "export/BrandingForm.h"

#include "export/BrandingOverlay.h"
#include "export/BrandingStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

template <typename T> T* control(QWidget& form, const char* name)
{
    // A missing control is recorded as a failure naming it, and the null pointer is returned as
    // found.
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString writePicture(const QString& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    EXPECT_TRUE(picture.save(path));
    return path;
}

QJsonObject settingsFile(const BrandingStore& store)
{
    // A missing or unreadable branding.json gives an empty object, so contains() is false.
    QFile file(QDir(store.directory()).filePath(QStringLiteral("branding.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Runs `act` on the next modal dialog of type T once it is shown.
template <typename T = QDialog> void whenModalShows(std::function<void(QWidget*)> act)
{
    // The timer is parented to qApp, so it outlives this function. It deletes itself through
    // deleteLater, either once it has acted or after 10 s of waiting.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QElapsedTimer waited;
    waited.start();
    // The timer checks the active modal widget every 20 ms. Only a widget of type T triggers act,
    // so a nested wait can target a message box while a file dialog is still open.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, waited] {
        QWidget* modal = QApplication::activeModalWidget();
        if (waited.elapsed() > 10000) {
            // Never left waiting: close whatever is open and fail.
            ADD_FAILURE() << "the expected dialog did not show";
            timer->stop();
            timer->deleteLater();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        if (qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Types the file's path into the dialog, as a user may.
void pick(QFileDialog* picker, const QString& path)
{
    // Looks up the dialog's line edit named "fileNameEdit". The ASSERT fails the test if the
    // dialog has none.
    auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
}

// The logo row as the user sees it.
QString logoRow(QWidget& form)
{
    // Builds a string of the visible parts of the logo row. For example, with a stored logo it
    // gives "thumbnail Change… Remove", and without one just "Choose…".
    QStringList shown;
    if (!control<QWidget>(form, "brandingLogoThumbnail")->isHidden())
        shown << QStringLiteral("thumbnail");
    shown << control<QPushButton>(form, "brandingChooseLogo")->text();
    if (!control<QPushButton>(form, "brandingRemoveLogo")->isHidden())
        shown << control<QPushButton>(form, "brandingRemoveLogo")->text();
    return shown.join(QLatin1Char(' '));
}

} // namespace

TEST(BrandingForm, ControlsWriteThroughTheStoreAndEveryFormFollows)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    // Two forms share one store. Only the first is shown and edited, and the second must follow
    // through the store.
    BrandingForm form(&store);
    BrandingForm other(&store);
    form.show();

    control<QCheckBox>(form, "brandingEnabled")->click();
    QLineEdit* name = control<QLineEdit>(form, "brandingName");
    EXPECT_EQ(name->placeholderText(), QStringLiteral("@yourchannel"));
    QTest::keyClicks(name, QStringLiteral("@me "));
    QComboBox* position = control<QComboBox>(form, "brandingPosition");
    EXPECT_EQ(position->itemText(0), QStringLiteral("Bottom Centre"));
    EXPECT_EQ(position->currentText(), QStringLiteral("Bottom Centre"));
    // setCurrentIndex alone does not emit activated(), which Qt sends only for user choices, so
    // the signal is emitted by hand. Index 4 is "Top Left" for the position and "Whole clip" for
    // the time shown.
    position->setCurrentIndex(4);
    emit position->activated(4);
    QComboBox* show = control<QComboBox>(form, "brandingShow");
    EXPECT_EQ(show->currentText(), QStringLiteral("Final 4 seconds"));
    show->setCurrentIndex(4);
    emit show->activated(4);

    // The store keeps the name untrimmed, with its trailing space. A show value of "Whole clip" is
    // stored as 0 final seconds.
    const Branding expected(true, QStringLiteral("@me "), std::nullopt, Branding::Position::topLeading, 0);
    EXPECT_EQ(store.branding(), expected);
    // The same record must also come back out of branding.json.
    EXPECT_EQ(Branding::fromJson(settingsFile(store)), expected);

    EXPECT_TRUE(control<QCheckBox>(other, "brandingEnabled")->isChecked());
    EXPECT_EQ(control<QLineEdit>(other, "brandingName")->text(), QStringLiteral("@me "));
    EXPECT_EQ(control<QComboBox>(other, "brandingPosition")->currentText(), QStringLiteral("Top Left"));
    EXPECT_EQ(control<QComboBox>(other, "brandingShow")->currentText(), QStringLiteral("Whole clip"));
}

TEST(BrandingForm, AStoredShowValueOutsideTheChoicesSelectsNone)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    Branding branding = store.branding();
    branding.finalSeconds = 5;
    store.setBranding(branding);
    BrandingForm form(&store);
    // 5 is not among the show choices, so the box selects nothing. Building the form must not
    // write back over the stored value.
    EXPECT_EQ(control<QComboBox>(form, "brandingShow")->currentIndex(), -1);
    EXPECT_EQ(store.branding().finalSeconds, 5);
}

TEST(BrandingForm, TheLogoRowFollowsThePictureAndRemoveDeletesTheFile)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    BrandingForm form(&store);
    form.show();
    EXPECT_EQ(logoRow(form), QStringLiteral("Choose…"));

    // Setting the logo on the store alone is enough for the shown form's row to change.
    store.setLogo(QUrl::fromLocalFile(writePicture(root.filePath(QStringLiteral("a.png")), 40, 40)));
    EXPECT_EQ(logoRow(form), QStringLiteral("thumbnail Change… Remove"));
    const QString file = QDir(store.directory()).filePath(*store.branding().logoFileName);
    ASSERT_TRUE(QFileInfo::exists(file));

    // Remove deletes the stored file and clears the logo, the record's file name and the key in
    // branding.json.
    control<QPushButton>(form, "brandingRemoveLogo")->click();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(store.logo());
    EXPECT_FALSE(store.branding().logoFileName);
    EXPECT_FALSE(settingsFile(store).contains(QStringLiteral("logoFileName")));
    EXPECT_EQ(logoRow(form), QStringLiteral("Choose…"));
}

TEST(BrandingForm, ChoosingALogoCancelledOrUnreadable)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    BrandingForm form(&store);
    form.show();
    QPushButton* choose = control<QPushButton>(form, "brandingChooseLogo");

    // Cancelled: nothing changes.
    whenModalShows([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // After a cancel the store must be unchanged, and its folder must not even have been created.
    choose->click();
    EXPECT_EQ(store.branding(), Branding());
    EXPECT_FALSE(QFileInfo::exists(store.directory()));

    // A file that is no picture: an alert, and the row stays as it was.
    QFile bad(root.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    bad.close();
    QString alertText;
    whenModalShows<QFileDialog>([&](QWidget* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        pick(picker, bad.fileName());
        // The alert's handler is armed before the picker is accepted, so it is already polling
        // when the alert opens.
        whenModalShows<QMessageBox>([&](QWidget* alert) {
            alertText = qobject_cast<QMessageBox*>(alert)->text();
            qobject_cast<QDialog*>(alert)->reject();
        });
        static_cast<QDialog*>(picker)->accept();
    });
    choose->click();
    EXPECT_EQ(alertText, QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."));
    EXPECT_EQ(logoRow(form), QStringLiteral("Choose…"));

    // A real picture is stored.
    const QString good = writePicture(root.filePath(QStringLiteral("good.png")), 30, 10);
    whenModalShows<QFileDialog>([&](QWidget* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        pick(picker, good);
        static_cast<QDialog*>(picker)->accept();
    });
    choose->click();
    EXPECT_EQ(logoRow(form), QStringLiteral("thumbnail Change… Remove"));
    EXPECT_TRUE(store.branding().logoFileName);
}

TEST(BrandingOverlay, FollowsTheNameWhileTypingAndLetsClicksThrough)
{
    QTemporaryDir root;
    BrandingStore store(root.path());
    BrandingForm form(&store);
    BrandingOverlay overlay;
    overlay.resize(270, 480);
    // The overlay is a quarter of the 1080×1920 video, so its horizontal centre is 135.
    overlay.setVideoSize(QSizeF(1080, 1920));
    QObject::connect(&store, &BrandingStore::brandingChanged, &overlay, &BrandingOverlay::setBranding);
    // The overlay ignores mouse events, so clicks reach the widgets beneath it.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

    QLineEdit* name = control<QLineEdit>(form, "brandingName");
    QTest::keyClicks(name, QStringLiteral("   "));
    // A name of spaces only is treated as no name, so no text rectangle is laid out.
    EXPECT_FALSE(overlay.currentLayout().textRect); // spaces only: no text

    QTest::keyClicks(name, QStringLiteral("@me"));
    const auto first = overlay.currentLayout().textRect;
    ASSERT_TRUE(first);
    QTest::keyClicks(name, QStringLiteral("andmore"));
    const auto second = overlay.currentLayout().textRect;
    ASSERT_TRUE(second);
    // Each keystroke reaches the overlay through brandingChanged, so the rectangle widens as the
    // name grows. It stays centred because the default position is bottom centre.
    EXPECT_GT(second->width(), first->width());
    EXPECT_DOUBLE_EQ(second->center().x(), 135);
}

TEST(BrandingOverlay, DrawsTheLogoOnlyWhenTheRecordNamesOne)
{
    BrandingOverlay overlay;
    overlay.resize(540, 960);
    overlay.setVideoSize(QSizeF(1080, 1920));
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    overlay.setLogo(logo);
    // The overlay is half the video's size. No logo file is named, so the 200×100 picture set
    // above is not placed.
    Branding branding(false, QString(), std::nullopt, Branding::Position::bottomLeading, 4);
    overlay.setBranding(branding);
    EXPECT_FALSE(overlay.currentLayout().logoRect);

    branding.logoFileName = QStringLiteral("logo-0A1B2C3D.png");
    overlay.setBranding(branding); // drawn although disabled: the host decides
    const auto placed = overlay.currentLayout().logoRect;
    ASSERT_TRUE(placed);
    // The 2:1 picture keeps its ratio at 173 × 86.5. It sits 27 px from the left and bottom edges
    // for bottomLeading.
    EXPECT_EQ(*placed, QRectF(27, 960 - 27 - 86.5, 173, 86.5));

    // The red logo is painted where the layout puts it, and nothing elsewhere.
    QImage shot(overlay.size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    overlay.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixelColor(placed->center().toPoint()), QColor(Qt::red));
    // A point inside the rectangle is red. A point far from it stays fully transparent.
    EXPECT_EQ(shot.pixelColor(QPoint(400, 100)).alpha(), 0);
}
