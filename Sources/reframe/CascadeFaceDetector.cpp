/*
 * Wraps an OpenCV CascadeClassifier behind a private struct, so the header needs no OpenCV
 * includes. The constructor loads the cascade, catching OpenCV exceptions and logging a failure.
 * faces() converts a picture to greyscale, shrinks it to at most 1280 pixels on its long side,
 * runs the multi-scale search and returns boxes as fractions of the searched size. An unloaded
 * cascade or any OpenCV exception during a search yields an empty list.
 */
#include "reframe/CascadeFaceDetector.h"

#include "core/log/DebugLog.h"

#include <QFileInfo>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr auto cascadeName = "haarcascade_frontalface_alt2.xml";
constexpr int workingSide = 1280;

} // namespace

struct CascadeFaceDetector::Cascade {
    cv::CascadeClassifier classifier;
};

CascadeFaceDetector::CascadeFaceDetector(const QString& cascadePath) : m_cascade(std::make_unique<Cascade>())
{
    // The pictures of a search are searched side by side, each on a thread
    // of its own: OpenCV's worker threads would only compete with them.
    static std::once_flag oneThread;
    // call_once makes this process-wide setting once, on the first detector built.
    std::call_once(oneThread, [] { cv::setNumThreads(1); });
    bool loaded = false;
    if (!cascadePath.isEmpty()) {
        try {
            loaded = m_cascade->classifier.load(cascadePath.toStdString());
        } catch (const cv::Exception&) {
            loaded = false;
        }
    }
    if (!loaded)
        debugLog(QStringLiteral("face cascade not loaded: ") + (cascadePath.isEmpty() ? QStringLiteral("none found") : cascadePath));
}

CascadeFaceDetector::~CascadeFaceDetector() = default;

bool CascadeFaceDetector::isLoaded() const
{
    return !m_cascade->classifier.empty();
}

QStringList CascadeFaceDetector::cascadeFolders()
{
    return {QStringLiteral("/usr/share/opencv4/haarcascades"), QStringLiteral("/usr/share/opencv/haarcascades"),
            QStringLiteral("/usr/local/share/opencv4/haarcascades")};
}

QString CascadeFaceDetector::defaultCascadePath()
{
    // The first folder holding the file wins; with none, "" is returned, which the constructor
    // logs as none found.
    for (const QString& folder : cascadeFolders()) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(cascadeName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QList<UnitRect> CascadeFaceDetector::faces(const QImage& picture)
{
    if (!isLoaded() || picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return {};
    try {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        // The cv::Mat wraps grey's pixels without copying, using bytesPerLine as its step because
        // lines may be padded; grey must outlive it.
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                           static_cast<size_t>(grey.bytesPerLine()));
        cv::Mat work;
        const int longSide = std::max(grey.width(), grey.height());
        if (longSide > workingSide) {
            // A 1920 × 1080 frame gets scale 2/3 and is searched at 1280 × 720.
            const double scale = static_cast<double>(workingSide) / longSide;
            cv::resize(view, work, cv::Size(), scale, scale, cv::INTER_AREA);
        } else {
            work = view.clone();
        }
        // Faces smaller than 1/24 of the shorter side are too small to frame.
        const int smallest = std::max(20, std::min(work.cols, work.rows) / 24);
        std::vector<cv::Rect> found;
        // Each scale grows the window by 10%, and a box needs 4 overlapping hits to be kept. At
        // 1280 × 720 the smallest face is max(20, 720 / 24 = 30) = 30 pixels.
        m_cascade->classifier.detectMultiScale(work, found, 1.1, 4, cv::CASCADE_SCALE_IMAGE,
                                               cv::Size(smallest, smallest));

        QList<UnitRect> boxes;
        const double width = work.cols;
        const double height = work.rows;
        // Both axes were scaled alike, so fractions of the searched size also hold for the
        // original picture.
        for (const cv::Rect& rect : found)
            boxes.append(UnitRect{rect.x / width, rect.y / height, rect.width / width, rect.height / height});
        return boxes;
    } catch (const cv::Exception&) {
        return {};
    }
}
