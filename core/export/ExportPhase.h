#pragma once

#include <QString>

// Where one export job stands, as windows show it: getting ready, its
// progress, the finished file or the failure. The engine's own phase is that
// of the job it runs, idle when it runs none.
class ExportPhase {
public:
    enum class Kind { preparing, running, done, failed, idle };

    // The job holds the engine but its ffmpeg has not started yet (its
    // owner's own step, such as a listen, or the command being made).
    static ExportPhase preparing();
    // ffmpeg runs; its share written, 0 to 1.
    static ExportPhase running(double progress);
    // The export finished; its file.
    static ExportPhase done(const QString& destination);
    // The export failed; the error's user-facing text.
    static ExportPhase failed(const QString& message);
    // No job; also what a cancelled job shows.
    static ExportPhase idle();

    ExportPhase() = default;

    Kind kind() const { return m_kind; }
    bool isRunning() const { return m_kind == Kind::running; }
    // Preparing or running: the job holds the engine.
    bool isActive() const { return m_kind == Kind::preparing || m_kind == Kind::running; }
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
