#include "kit/Alerts.h"

#include "core/common/Sentence.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

const QString applicationName = QStringLiteral("Snapkeel");

void activate()
{
    if (QWidget* window = QApplication::activeWindow())
        window->activateWindow();
}

// The box takes its width from its first line alone, so a short title leaves
// the text below it wrapped in a narrow column: the text asks for the width
// of its longest paragraph, up to a readable line.
void fitToText(QMessageBox& box)
{
    auto* detail = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!detail || detail->text().isEmpty())
        return;
    const QFontMetrics metrics(detail->font());
    int widest = 0;
    for (const QString& paragraph : detail->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    detail->setMinimumWidth(std::min(widest + 2, Alerts::widestLinePx));
}

// Title and text into the box: a title that only names the application says
// nothing the window bar does not.
void fill(QMessageBox& box, const QString& title, const QString& text)
{
    box.setWindowTitle(applicationName);
    const QString sentence = endedSentence(text);
    if (title.trimmed().isEmpty() || title == applicationName) {
        box.setText(sentence);
    } else {
        box.setText(title);
        box.setInformativeText(sentence);
    }
    fitToText(box);
}

} // namespace

std::unique_ptr<QMessageBox> Alerts::informBox(const QString& title, const QString& text, Style style)
{
    auto box = std::make_unique<QMessageBox>(style == Style::warning ? QMessageBox::Warning : QMessageBox::Information,
                                             applicationName, QString());
    fill(*box, title, text);
    return box;
}

void Alerts::inform(const QString& title, const QString& text, Style style)
{
    activate();
    informBox(title, text, style)->exec();
}

int Alerts::ask(const QString& title, const QString& text, const QStringList& buttons)
{
    activate();
    QMessageBox box(QMessageBox::Question, applicationName, QString());
    fill(box, title, text);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made.append(box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!made.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(made.first()));
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

std::optional<QString> Alerts::chooseMediaFile(const QString& message)
{
    activate();
    const QString path = QFileDialog::getOpenFileName(
        nullptr, message, QString(),
        QStringLiteral("Video and audio (*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.mp3 *.m4a *.aac *.wav *.flac *.ogg *.opus)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
