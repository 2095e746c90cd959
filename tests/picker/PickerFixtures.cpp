/*
 * PickerHarness builds a SectionPickerModel that uses a library in the home folder and a timeline,
 * with engines whose yt-dlp is a stub script. An environment variable points the script at a
 * temporary folder, where setScenario, setDetails and setStubLines write the files that steer it.
 * model() creates the model on first use and records its quick cuts, editor and close requests and
 * shown toasts. read() and waitForJobs() drive that model and poll until loading or the job queue
 * settles.
 */
#include "PickerFixtures.h"

#include "downloads/DownloadEngine.h"
#include "kit/ToastCenter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace PickerFixtures {

PickerHarness::PickerHarness()
    : library(QDir::homePath() + QStringLiteral("/Library")),
      m_clock(std::make_shared<DownloadTestSupport::RecordingClock>())
{
    // The stub reads its scenario from the demo folder.
    qputenv("TRIMORA_DEMO_DIR", QFile::encodeName(m_stubFolder.path()));
    // Puts a 2-second clip with sound into the stub folder as media.mp4.
    QFile::copy(TestSupport::videoWithSound(2), stubFile(QStringLiteral("media.mp4")));
    setScenario(QStringLiteral("details"));
    services.library = &library;
    services.timeline = &timeline;
    services.clipboardText = [] { return QString(); };
    services.playerOptions.audioOutput = QStringLiteral("null");
    services.makeEngine = [this](QObject* parent) {
        // The model's first engine reads details; every later one is a job's.
        const bool reads = m_engines++ == 0;
        DownloadEngine::Services engineServices{m_clock, [this, reads](BinaryManager::Binary binary) {
                                                    // The lookup captures reads, so each engine keeps
                                                    // the downloader it was made with.
                                                    return program(reads ? details : jobs, binary);
                                                }};
        auto* engine = new DownloadEngine(engineServices, parent);
        // Only job engines are collected, and each is handed to onJobEngine when that hook is set.
        if (!reads) {
            jobEngines << engine;
            if (onJobEngine)
                onJobEngine(engine);
        }
        return engine;
    };
}

PickerHarness::~PickerHarness()
{
    // The model is destroyed here, before the environment variable is removed and before the other
    // members are destroyed after this body.
    m_model.reset();
    qunsetenv("TRIMORA_DEMO_DIR");
}

QString PickerHarness::stubFile(const QString& name) const
{
    return m_stubFolder.path() + QLatin1Char('/') + name;
}

std::optional<QString> PickerHarness::program(Downloader downloader, BinaryManager::Binary binary) const
{
    // Only yt-dlp under the stub downloader goes to the shell script; every other binary, and
    // yt-dlp under the other downloader, comes from BinaryManager.
    if (binary == BinaryManager::Binary::ytDlp && downloader == Downloader::stub)
        return TestSupport::sourcePath(QStringLiteral("tests/fixtures/downloads/stub-downloader.sh"));
    return BinaryManager::path(binary);
}

void PickerHarness::setScenario(const QString& scenario)
{
    QFile file(stubFile(QStringLiteral("scenario")));
    // WriteOnly truncates the file, so each call replaces the scenario, and the file is closed
    // when it goes out of scope.
    file.open(QIODevice::WriteOnly);
    file.write(scenario.toUtf8());
}

void PickerHarness::setDetails(const QJsonObject& details)
{
    QFile file(stubFile(QStringLiteral("details.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(details).toJson());
}

void PickerHarness::setStubLines(const QByteArray& lines)
{
    QFile file(stubFile(QStringLiteral("lines")));
    file.open(QIODevice::WriteOnly);
    file.write(lines);
}

QStringList PickerHarness::stubRuns() const
{
    return DownloadTestSupport::stubRuns(m_stubFolder.path());
}

SectionPickerModel& PickerHarness::model()
{
    if (!m_model) {
        // Zeroing the counter makes the new model's first engine the one that reads details.
        m_engines = 0;
        m_model = std::make_unique<SectionPickerModel>(services);
        SectionPickerModel* model = m_model.get();
        QObject::connect(model, &SectionPickerModel::quickCutRequested,
                         [this](const MediaClip& clip, std::optional<double> in, std::optional<double> out) {
                             quickCuts << QuickCut{clip, in, out};
                         });
        QObject::connect(model, &SectionPickerModel::editorRequested, [this] { ++editorRequests; });
        QObject::connect(model, &SectionPickerModel::closeRequested, [this] { ++closeRequests; });
        QObject::connect(model->toasts(), &ToastCenter::currentChanged, [this, model] {
            // A toast is copied into the list only while one is current.
            if (model->toasts()->current())
                toasts << *model->toasts()->current();
        });
    }
    return *m_model;
}

bool PickerHarness::read(const QString& link, int timeoutMs)
{
    SectionPickerModel& picker = model();
    picker.setUrlText(link);
    picker.load();
    // The poll's own result is not used: true comes only from a ready phase, and loading after the
    // timeout or any other phase gives false.
    TestSupport::waitUntil([&picker] { return picker.phase() != SectionPickerModel::Phase::loading; }, timeoutMs);
    return picker.phase() == SectionPickerModel::Phase::ready;
}

bool PickerHarness::waitForJobs(int timeoutMs)
{
    SectionPickerModel& picker = model();
    // Both conditions are needed, since the queue can be empty while a job is still running.
    return TestSupport::waitUntil([&picker] { return picker.pendingJobs() == 0 && !picker.isRunningJobs(); },
                                  timeoutMs);
}

} // namespace PickerFixtures
