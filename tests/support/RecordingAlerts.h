#pragma once

#include "kit/Alerts.h"

#include <QList>
#include <QString>

#include <optional>

// Alerts that never wait for a click: every question gets the chosen button,
// and what was shown is remembered for the test to read.
class RecordingAlerts : public Alerts {
public:
    struct Shown {
        QString title;
        QString text;
        Style style = Style::informational;
    };
    QList<Shown> shown;
    int answer = 0;
    std::optional<QString> file;

    void inform(const QString& title, const QString& text, Style style) override
    {
        shown.append({title, text, style});
    }
    int ask(const QString& title, const QString& text, const QStringList&) override
    {
        shown.append({title, text, Style::informational});
        return answer;
    }
    std::optional<QString> chooseMediaFile(const QString&) override { return file; }
};
