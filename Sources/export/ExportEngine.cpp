#include "export/ExportEngine.h"

#include "shell/kit/BinaryManager.h"

ExportEngine::ExportEngine(QObject* parent)
    : ExportEngine([] { return BinaryManager::path(BinaryManager::Binary::ffmpeg); }, parent)
{
}

ExportEngine::ExportEngine(FfmpegLocator findFfmpeg, QObject* parent)
    : QObject(parent), m_findFfmpeg(findFfmpeg), m_censorList([] { return CensorList(); }),
      m_runner(new FfmpegRunner(findFfmpeg, this)), m_encoders(new EncoderProbe(findFfmpeg, this))
{
    connect(m_runner, &FfmpegRunner::phaseChanged, this, &ExportEngine::phaseChanged);
}

// The runner, a child, stops a running ffmpeg when it goes.
ExportEngine::~ExportEngine() = default;

void ExportEngine::setCensorListSource(CensorListSource source) { m_censorList = std::move(source); }
