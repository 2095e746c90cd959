#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The short message a window shows over its picture after an action: a
// symbol in a tint, the text, and a file the message offers to show.
struct ToastMessage {
    QString symbol;
    QColor tint;
    QString text;
    std::optional<QString> revealPath;

    bool operator==(const ToastMessage& other) const = default;
};
