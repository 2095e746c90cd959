/*
 * Runs ffmpeg to write part of a media file's sound as a separate file, and turns a failure into a
 * TranscriptionError the user can read. arguments builds the command line and extract runs it.
 * When ffmpeg fails, extract first asks ffprobe whether the input has any sound at all, so that
 * "no audio" takes precedence over ffmpeg's own error. ffmpeg's raw error text goes to the debug
 * log, and the thrown error carries the plain-words cause from plainDetail.
 */
#include "speech/AudioExtractor.h"

#include "core/captions/TranscriptionError.h"
#include "core/common/ProgramFailure.h"
#include "core/log/DebugLog.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cmath>

namespace {

// Three decimals with a point; below zero or not finite counts as zero.
QString seconds(double value)
{
    // NaN, infinities and negative values all become "0.000"; for example, 1.23456 becomes
    // "1.235".
    if (!std::isfinite(value) || value < 0)
        value = 0;
    return QString::number(value, 'f', 3);
}

QString decodedErrorOutput(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Output that is not valid UTF-8 is discarded in full instead of being passed on partly
    // decoded.
    if (decoder.hasError())
        return {};
    return text.trimmed();
}

// What the user reads of ffmpeg's failure: the cause when its words tell it.
// The words themselves are for the debug log.
QString plainDetail(const QString& printed, const QString& input)
{
    const ProgramFailure failure = ProgramFailure::read(printed);
    switch (failure.cause) {
    case ProgramFailure::Cause::diskFull:
        // The sound is written into the temporary folder.
        return QStringLiteral("There is no space left on the disk that holds %1.")
            .arg(QDir::toNativeSeparators(QDir::tempPath()));
    case ProgramFailure::Cause::fileMissing:
        // Paths are compared in absolute form, so the input named relatively still counts as the
        // same file.
        if (QFileInfo(failure.file).absoluteFilePath() == QFileInfo(input).absoluteFilePath())
            return QStringLiteral("Its media file is missing from the library.");
        return QStringLiteral("The file \u201C%1\u201D is missing.").arg(QFileInfo(failure.file).fileName());
    case ProgramFailure::Cause::unreadableFile:
        return QStringLiteral("Its media file holds no sound that can be read.");
    default:
        return QStringLiteral("ffmpeg stopped with an error (its message is in the debug log).");
    }
}

// Whether the file holds a sound stream, asked of the ffprobe beside ffmpeg;
// true when that cannot be told, so ffmpeg's own words stand.
bool hasSound(const QString& ffmpeg, const QString& input, const ChildProcess::CancelCheck& cancelled)
{
    // Prefers the ffprobe in ffmpeg's own folder and falls back to the one found on the search
    // path.
    QString ffprobe = QFileInfo(ffmpeg).absolutePath() + QStringLiteral("/ffprobe");
    if (!QFileInfo(ffprobe).isExecutable())
        ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return true;
    const ProcessResult result = ChildProcess::run(
        ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a"),
                  QStringLiteral("-show_entries"), QStringLiteral("stream=index"), QStringLiteral("-of"),
                  QStringLiteral("csv=p=0"), QStringLiteral("file:") + QFileInfo(input).absoluteFilePath()},
        30000, QProcessEnvironment(), cancelled);
    // A cancel during the probe ends the whole extraction; it does not count as a yes or a no.
    if (result.cancelled)
        throw CancelledError();
    // A probe that fails gives true, so ffmpeg's error is reported; a successful probe with empty
    // output means there is no audio stream.
    return !result.succeeded() || !result.standardOutput.trimmed().isEmpty();
}

} // namespace

// The input is made absolute, so that a name like "concat:a|b" or "http:x" is
// never read by ffmpeg as a protocol.
QStringList AudioExtractor::arguments(const QString& input, double start, double duration, const QString& output)
{
    // -ss placed before -i seeks in the input, and -t limits the length taken from that point;
    // aresample with async=1 and first_pts=0 keeps the sound starting at zero despite gaps.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
            QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-ss"), seconds(start),
            QStringLiteral("-t"), seconds(duration), QStringLiteral("-i"), QFileInfo(input).absoluteFilePath(), QStringLiteral("-vn"),
            QStringLiteral("-af"), QStringLiteral("aresample=async=1:first_pts=0"), QStringLiteral("-ac"),
            QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_s16le"), output};
}

void AudioExtractor::extract(const QString& ffmpeg, const QString& input, double start, double duration,
                             const QString& output, const std::function<bool()>& cancelled)
{
    const ProcessResult result =
        ChildProcess::run(ffmpeg, arguments(input, start, duration, output), 0, QProcessEnvironment(), cancelled);
    // Cancellation is checked first, so a run that was called off never reports an error.
    if (result.cancelled)
        throw CancelledError();
    if (result.failedToStart) {
        debugLog(QStringLiteral("ffmpeg could not be started to read the sound: ") + result.errorString);
        throw TranscriptionError::audioExtractionFailed(QStringLiteral("ffmpeg could not be started."));
    }
    // A zero exit code alone is not enough: the output file must also exist.
    if (result.exitCode != 0 || result.crashed || !QFileInfo(output).isFile()) {
        // The probe runs only on this failure path, so a successful extraction never pays for it.
        if (!hasSound(ffmpeg, input, cancelled))
            throw TranscriptionError::noAudio();
        debugLog(QStringLiteral("ffmpeg could not read the sound of %1 (code %2): ").arg(input).arg(result.exitCode)
                 + QString::fromUtf8(result.standardError).trimmed().replace(QLatin1Char('\n'), QStringLiteral(" | ")));
        // ffmpeg ended cleanly but left no file, so its error output has no cause to offer and a
        // fixed message is used.
        if (result.exitCode == 0 && !result.crashed)
            throw TranscriptionError::audioExtractionFailed(QStringLiteral("ffmpeg ended without writing the sound."));
        throw TranscriptionError::audioExtractionFailed(plainDetail(decodedErrorOutput(result.standardError), input));
    }
}
