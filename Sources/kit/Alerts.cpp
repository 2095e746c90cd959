#include "kit/Alerts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

void activate()
{
    if (QWidget* window = QApplication::activeWindow())
        window->activateWindow();
}

} // namespace

void Alerts::inform(const QString& title, const QString& text, Style style)
{
    activate();
    QMessageBox box(style == Style::warning ? QMessageBox::Warning : QMessageBox::Information, title, QString());
    box.setWindowTitle(QStringLiteral("Snapkeel"));
    box.setText(title);
    box.setInformativeText(text);
    box.exec();
}

int Alerts::ask(const QString& title, const QString& text, const QStringList& buttons)
{
    activate();
    QMessageBox box(QMessageBox::Question, title, text);
    box.setWindowTitle(QStringLiteral("Snapkeel"));
    box.setText(title);
    box.setInformativeText(text);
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
