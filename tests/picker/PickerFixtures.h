#pragma once

// Fixtures of the section picker tests: storyboard sheets whose tiles carry
// their own colour, and canned link details served through the stub
// downloader with sheets and media on the loopback server.

#include "core/downloads/Storyboard.h"
#include "library/ClipLibrary.h"
#include "picker/SectionPickerModel.h"
#include "sequence/TimelineModel.h"
#include "kit/BinaryManager.h"
#include "kit/ToastMessage.h"

#include "DownloadTestSupport.h"
#include "StoryboardFixtures.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace PickerFixtures {

// The storyboard sheets and canned details, shared with the demo tests.
using StoryboardFixtures::detailsWithStoryboard;
using StoryboardFixtures::sheetPng;
using StoryboardFixtures::showsTile;
using StoryboardFixtures::tileColour;

// A picker model over a library in the test's home and a sequence of its own,
// with every request it makes recorded. Details and downloads run the real
// yt-dlp, or the stub downloader where a test asks for it.
class PickerHarness {
public:
    enum class Downloader { real, stub };

    PickerHarness();
    ~PickerHarness();

    // The program of the details reads and of the jobs' downloads.
    Downloader details = Downloader::real;
    Downloader jobs = Downloader::real;
    // The stub's scenario for its next runs, and the details it prints.
    void setScenario(const QString& scenario);
    void setDetails(const QJsonObject& details);
    void setStubLines(const QByteArray& lines);
    QStringList stubRuns() const;

    // The model, made on first use with these services.
    SectionPickerModel& model();
    void resetModel() { m_model.reset(); }
    ClipLibrary library;
    TimelineModel timeline;
    SectionPickerModel::Services services;
    // Every job engine the model made, in order.
    QList<QPointer<DownloadEngine>> jobEngines;
    // Called with each job engine as it is made.
    std::function<void(DownloadEngine*)> onJobEngine;

    // What the model asked for.
    struct QuickCut {
        MediaClip clip;
        std::optional<double> inPoint, outPoint;
    };
    QList<QuickCut> quickCuts;
    int editorRequests = 0;
    int closeRequests = 0;
    QList<ToastMessage> toasts;

    // Loads a link and waits for the read to end; true when ready.
    bool read(const QString& link, int timeoutMs = 60000);
    // Waits until no job is pending and the job loop has stopped.
    bool waitForJobs(int timeoutMs = 120000);

private:
    QString stubFile(const QString& name) const;
    std::optional<QString> program(Downloader downloader, BinaryManager::Binary binary) const;

    QTemporaryDir m_stubFolder;
    std::shared_ptr<DownloadTestSupport::RecordingClock> m_clock;
    std::unique_ptr<SectionPickerModel> m_model;
    int m_engines = 0;
};

} // namespace PickerFixtures
