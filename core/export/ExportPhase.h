#pragma once

#include <QString>

// What the export engine is doing: the state of the current or last export.
// Windows follow it to show progress, the finished file or the failure.
class ExportPhase {
public:
    enum class Kind { running, done, failed, idle };

    // A run is under way (or finished well and nobody has reset the phase).
    static ExportPhase running(double progress);
    // A sequence export finished; the destination file.
    static ExportPhase done(const QString& destination);
    // The run failed; the error's user-facing text.
    static ExportPhase failed(const QString& message);
    // Nothing under way; also the state after a cancelled run.
    static ExportPhase idle();

    ExportPhase() = default;

    Kind kind() const { return m_kind; }
    bool isRunning() const { return m_kind == Kind::running; }
    // 0 to 1 while running, else 0.
    double progress() const { return m_progress; }
    // The file of done, else empty.
    QString destination() const { return m_kind == Kind::done ? m_text : QString(); }
    // The text of failed, else empty.
    QString message() const { return m_kind == Kind::failed ? m_text : QString(); }

    bool operator==(const ExportPhase& other) const
    {
        return m_kind == other.m_kind && m_progress == other.m_progress && m_text == other.m_text;
    }

private:
    ExportPhase(Kind kind, double progress, QString text)
        : m_kind(kind), m_progress(progress), m_text(std::move(text))
    {
    }

    Kind m_kind = Kind::idle;
    double m_progress = 0;
    QString m_text;
};
