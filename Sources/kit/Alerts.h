#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

// The modal questions the application asks: alerts, a question with buttons,
// and the open-file dialog. The coordinator holds one; tests give it their own
// so that nothing waits for a click.
class Alerts {
public:
    enum class Style { informational, warning };

    virtual ~Alerts() = default;
    // A modal alert with one button.
    virtual void inform(const QString& title, const QString& text, Style style = Style::informational);
    // A modal alert with the buttons in order; the index of the button chosen,
    // or -1 when it was dismissed.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons);
    // One media file to add, or nothing when cancelled.
    virtual std::optional<QString> chooseMediaFile(const QString& message);

    // The box inform() shows, not yet shown. The window bar carries the
    // application's name, so a title that is only that name leaves the text
    // as the box's message; the text ends as a sentence, and the box is as
    // wide as its text needs, up to a readable line.
    static std::unique_ptr<QMessageBox> informBox(const QString& title, const QString& text,
                                                  Style style = Style::informational);
    // The widest a line of an alert's text grows before it wraps.
    static constexpr int widestLinePx = 440;
};
