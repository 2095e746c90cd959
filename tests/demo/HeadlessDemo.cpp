/*
 * Prepares and runs one demo.sh run inside a private temporary root, with an environment copied
 * from the caller's but stripped of every TRIMORA_ and STUB_ variable and given its own home, XDG
 * and temporary folders. A test first adjusts the environment through set() or
 * useStubDownloader(), then calls run(), which starts a DemoScript on the demo folder and records
 * its output and exit code. done(), log() and logLines() read what the run left in the demo folder
 * afterwards, so they only make sense once run() has returned.
 */
#include "HeadlessDemo.h"

#include "DemoScript.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

// The XXXXXX in the template is replaced with unique characters, so each HeadlessDemo gets its own
// root, removed with it when the object is destroyed.
HeadlessDemo::HeadlessDemo() : m_root(QDir::tempPath() + QStringLiteral("/headless-demo-XXXXXX"))
{
    m_environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a copy of the names, so removing entries while looping is fine; dropping
    // these prefixes keeps switches from the shell that runs the tests out of the program.
    for (const QString& name : m_environment.keys()) {
        if (name.startsWith(QLatin1String("TRIMORA_")) || name.startsWith(QLatin1String("STUB_")))
            m_environment.remove(name);
    }
    // Each folder is created before its variable is set, so the program finds every one of them
    // already existing under the root.
    const auto setFolder = [this](const QString& variable, const QString& relative) {
        QDir().mkpath(path(relative));
        m_environment.insert(variable, path(relative));
    };
    setFolder(QStringLiteral("HOME"), QStringLiteral("home"));
    setFolder(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("home/.local/share"));
    setFolder(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("home/.cache"));
    setFolder(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("home/.local/state"));
    setFolder(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("home/.config"));
    setFolder(QStringLiteral("TMPDIR"), QStringLiteral("tmp"));
    // The path is built from the test binary folder macro and cleaned, so the two ".." steps are
    // resolved before it reaches the program.
    m_environment.insert(QStringLiteral("SNAPKEEL"),
                         QDir::cleanPath(QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QStringLiteral("/../../Sources/snapkeel")));
    m_environment.insert(QStringLiteral("DEMO_PLATFORM"), QStringLiteral("offscreen"));
}

QString HeadlessDemo::path(const QString& relative) const { return m_root.filePath(relative); }

QString HeadlessDemo::output(const QString& name) const { return QDir(folder()).filePath(name); }

void HeadlessDemo::useStubDownloader(const QString& stubFolder)
{
    // The stub folder is created first, then STUB_DIR names it and the downloader variable points
    // the demo at StubDownloaderTool.
    QDir().mkpath(stubFolder);
    set(QStringLiteral("STUB_DIR"), stubFolder);
    set(QStringLiteral("TRIMORA_DEMO_DOWNLOADER"), TestSupport::toolPath(QStringLiteral("StubDownloaderTool")));
}

bool HeadlessDemo::run(int timeoutSeconds)
{
    // The limit is passed to the script through DEMO_TIMEOUT, while the wait below allows it 30
    // more seconds than that.
    m_environment.insert(QStringLiteral("DEMO_TIMEOUT"), QString::number(timeoutSeconds));
    DemoScript script(m_environment);
    script.start(folder());
    const bool ended = script.waitForEnd(timeoutSeconds + 30);
    // Output and exit code are kept even when the script did not end in time, so a test can still
    // show them.
    m_output = script.output();
    m_exitCode = script.exitCode();
    return ended;
}

QString HeadlessDemo::done() const
{
    QFile file(output(QStringLiteral("done.txt")));
    // "<missing>" tells an absent done.txt apart from an empty one, which would read as "".
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

QString HeadlessDemo::log() const
{
    QFile file(output(QStringLiteral("demo.log")));
    // An absent log reads as empty, so logLines then finds nothing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each line holding the text is kept from the text on; for example, "10:02:03 [demo] split: ok"
// searched for "[demo] split: " gives "[demo] split: ok", and lines without it are left out.
QStringList HeadlessDemo::logLines(const QString& text) const
{
    QStringList lines;
    for (const QString& line : log().split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(text);
        if (at >= 0)
            lines.append(line.mid(at));
    }
    return lines;
}
