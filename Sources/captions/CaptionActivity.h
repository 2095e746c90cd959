#pragma once

#include <QString>

#include <optional>

// The state of a long caption job (listening to a clip or to a sequence's
// sources), as the captions panel and the footers show it.
struct CaptionActivity {
    enum class Kind { idle, working, failed };

    Kind kind = Kind::idle;
    QString text;                   // the progress text, or the failure's message
    std::optional<double> fraction; // working only: 0 … 1, or none when unknown

    static CaptionActivity idle() { return {}; }
    static CaptionActivity working(const QString& text, std::optional<double> fraction = std::nullopt)
    {
        return {Kind::working, text, fraction};
    }
    static CaptionActivity failed(const QString& message) { return {Kind::failed, message, std::nullopt}; }

    bool isIdle() const { return kind == Kind::idle; }
    bool isWorking() const { return kind == Kind::working; }
    bool isFailed() const { return kind == Kind::failed; }

    bool operator==(const CaptionActivity&) const = default;
};
