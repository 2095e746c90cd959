#pragma once

// Helpers of the download tests: a retry clock that never sleeps, a source
// video with a key frame every second, and the stub downloader.

#include "downloads/RetryClock.h"

#include <QList>
#include <QString>

namespace DownloadTestSupport {

// Records every wait and finishes it at once.
class RecordingClock : public RetryClock {
public:
    QFuture<void> wait(double seconds) override;
    QList<double> waits;
};

// A video with sound, a key frame every second and its index at the front,
// like the files video sites serve; made once by ffmpeg and cached.
QString keyframedVideo(double seconds);

// Points the program lookup at the stub downloader (tests/fixtures/downloads)
// for this test process, with `folder` as its demo folder: the stub reads its
// scenario from "scenario" there and logs each run to "runs".
void useStubDownloader(const QString& folder, const QString& scenario);

// The stub's runs so far, one line of arguments each.
QStringList stubRuns(const QString& folder);

} // namespace DownloadTestSupport
