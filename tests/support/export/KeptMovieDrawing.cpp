/*
 * Checks that a shown kept-movie notice draws its folder in full. It finds the message box's text
 * label and confirms the unshortened folder is in the shown sentence. It then lays out the label's
 * text again, using the label's font, wrap mode and width. The first failure found is reported
 * with its measured sizes; the checks are against the label's content area and the screen's
 * available area.
 */
#include "KeptMovieDrawing.h"

#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

::testing::AssertionResult drawsTheFolderWhole(const KeptMovieNotice& notice)
{
    // The label is found by its object name; a missing or hidden label fails before any layout is
    // measured.
    const auto* label = notice.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !label->isVisible())
        return ::testing::AssertionFailure() << "no message shown";
    const QString folder = notice.kept().folder();
    // The folder must appear between these exact words, so an elided or shortened path fails here.
    if (!notice.shownText().contains(QStringLiteral(" is kept in ") + folder + QStringLiteral(", as ")))
        return ::testing::AssertionFailure() << "the folder is not shown whole: " << notice.shownText().toStdString();
    // The text laid out as the label lays it out, in its width.
    QTextDocument laidOut;
    laidOut.setDocumentMargin(0);
    laidOut.setDefaultFont(label->font());
    QTextOption option;
    // Without word wrap, only explicit newlines break lines, just as in a label that does not
    // wrap.
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    laidOut.setDefaultTextOption(option);
    laidOut.setPlainText(label->text());
    const QRect room = label->contentsRect();
    laidOut.setTextWidth(room.width());
    // An idealWidth beyond the set width means some word could not be broken, such as a long path
    // with no spaces.
    if (laidOut.idealWidth() > room.width())
        return ::testing::AssertionFailure() << "a line is " << laidOut.idealWidth() << " px wide in a label of "
                                             << room.width() << " px";
    // One pixel of slack allows for rounding of the layout's fractional height against the label's
    // whole-pixel height.
    if (laidOut.size().height() > room.height() + 1)
        return ::testing::AssertionFailure() << "the text is " << laidOut.size().height() << " px tall in a label of "
                                             << room.height() << " px";
    // availableGeometry leaves out the space taken by the desktop's panels, so the box must fit
    // what a user can actually see.
    const QRect screen = notice.screen()->availableGeometry();
    if (notice.width() > screen.width() || notice.height() > screen.height())
        return ::testing::AssertionFailure() << "the box is larger than the screen";
    return ::testing::AssertionSuccess();
}
