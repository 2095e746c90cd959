#pragma once

// One run of the real program in demo mode through scripts/demo.sh, as CI
// runs it: a folder of its own for the outputs, a fresh home, XDG folders
// and temporary folder, and no demo switch but the ones a test sets.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class HeadlessDemo {
public:
    HeadlessDemo();

    // A path under this run's private root.
    QString path(const QString& relative) const;
    // The demo folder ("demo out", with a space on purpose).
    QString folder() const { return path(QStringLiteral("demo out")); }
    // A file of the demo folder.
    QString output(const QString& name) const;

    void set(const QString& name, const QString& value) { m_environment.insert(name, value); }
    // The stand-in downloader in place of yt-dlp, steered from the folder.
    void useStubDownloader(const QString& stubFolder);

    // Runs demo.sh to its end; false when it did not end in time.
    bool run(int timeoutSeconds = 120);
    int exitCode() const { return m_exitCode; }
    QString scriptOutput() const { return m_output; }

    // "done.txt", "<missing>" when there is none.
    QString done() const;
    // The log lines that hold the text, from it on (the time stamp dropped).
    QStringList logLines(const QString& text) const;
    QString log() const;

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    int m_exitCode = -1;
    QString m_output;
};
