/*
 * Builds the single ffmpeg command of a sequence export. pieceGraph numbers the inputs piece by
 * piece: the clip, then a generated black picture or silence where the piece needs one. It also
 * writes statements that bring each piece to the common picture and sound. statements() adds
 * concat, the censoring and the picture stages, and arguments() lists the inputs in that same
 * order. pieceInputCount must count exactly what pieceGraph numbers, because the stage files are
 * numbered from it.
 */
#include "core/export/SequenceCommand.h"

#include "core/export/VideoEncoder.h"
#include "core/reframe/LayoutPlan.h"
#include "core/reframe/ReframeFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// Three decimals give millisecond steps for every time in the command.
QString seconds(double value) { return QString::asprintf("%.3f", value); }

QString whole(qint64 value) { return QString::number(value); }

QString pad(const QString& label) { return QLatin1Char('[') + label + QLatin1Char(']'); }

const SequenceExportPiece* firstVideo(const QList<SequenceExportPiece>& pieces)
{
    for (const SequenceExportPiece& piece : pieces) {
        if (piece.source.isVideo)
            return &piece;
    }
    return nullptr;
}

// A stretch made by ffmpeg itself (black picture, silence) as one input.
QStringList generatedInput(double length, const QString& source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-t"), seconds(length),
            QStringLiteral("-i"), source};
}

struct PieceGraph {
    QStringList inputs;     // the arguments of every piece's inputs
    QStringList statements; // picture then sound of each piece, in order
    QString concatInputs;
};

PieceGraph pieceGraph(const SequenceCommand& command)
{
    PieceGraph graph;
    const bool picture = command.format == OutputFormat::mp4;
    const SequenceFrame& frame = command.frame;
    const QString size = whole(frame.width) + QLatin1Char(':') + whole(frame.height);
    const QString finish = QStringLiteral(",setsar=1,fps=") + whole(frame.frameRate) + QStringLiteral(",format=yuv420p");
    // n is the next free input number; own is the piece's clip, and next grows with each generated
    // input it adds.
    int n = 0;
    for (qsizetype k = 0; k < command.pieces.size(); ++k) {
        const SequenceExportPiece& piece = command.pieces.at(k);
        const QString index = whole(k);
        const double length = piece.length();
        const int own = n;
        int next = n + 1;
        // -ss and -t before -i trim at the input, so every input starts at its piece's in point; a
        // negative in point becomes 0.
        graph.inputs << QStringLiteral("-ss") << seconds(std::max(piece.inPoint, 0.0)) << QStringLiteral("-t")
                     << seconds(length) << QStringLiteral("-i") << piece.source.path;

        if (picture) {
            const QString video = QStringLiteral("v") + index;
            // Reframing needs a shaped canvas, a video source and a known size; a video without a
            // known size takes the fitting branch instead.
            if (command.canvas != CanvasShape::original && piece.source.isVideo && piece.source.naturalSize) {
                // A piece without its own reframe uses the default Reframe on the canvas.
                const Reframe framing = piece.reframe.value_or(Reframe()).on(command.canvas);
                const LayoutPlan plan = LayoutPlan::make(framing, int(piece.source.naturalSize->width()),
                                                         int(piece.source.naturalSize->height()));
                const QString pre = QStringLiteral("pre") + index;
                const QString framed = QStringLiteral("framed") + index;
                // Resetting timestamps to zero lets concat lay the pieces end to end.
                graph.statements << pad(whole(own) + QStringLiteral(":v")) + QStringLiteral("setpts=PTS-STARTPTS")
                                        + pad(pre);
                // The last argument differs for each piece (c0x, c1x, …).
                graph.statements << ReframeFilter::chain(plan, pre, framed,
                                                         QLatin1Char('c') + index + QLatin1Char('x'));
                graph.statements << pad(framed) + QStringLiteral("scale=") + size + finish + pad(video);
            } else if (!piece.source.isVideo) {
                // For pieces [video with sound, sound only, video without sound] the inputs are 0;
                // 1 with black 2; 3 with silence 4.
                const int black = next++;
                // The black picture has the canvas size and frame rate and lasts as long as the
                // piece.
                graph.inputs << generatedInput(length, QStringLiteral("color=c=black:s=") + whole(frame.width)
                                                           + QLatin1Char('x') + whole(frame.height)
                                                           + QStringLiteral(":r=") + whole(frame.frameRate));
                graph.statements << pad(whole(black) + QStringLiteral(":v"))
                                        + QStringLiteral("setpts=PTS-STARTPTS,format=yuv420p") + pad(video);
            } else {
                // Fitted inside the canvas and centred on black bars.
                graph.statements << pad(whole(own) + QStringLiteral(":v")) + QStringLiteral("setpts=PTS-STARTPTS,scale=")
                                        + size + QStringLiteral(":force_original_aspect_ratio=decrease,pad=") + size
                                        + QStringLiteral(":(ow-iw)/2:(oh-ih)/2") + finish + pad(video);
            }
            graph.concatInputs += pad(video);
        }

        const QString sound = QLatin1Char('a') + index;
        if (piece.source.hasAudio) {
            // Every piece's sound becomes 48 kHz stereo planar float, so concat joins matching
            // streams.
            graph.statements << pad(whole(own) + QStringLiteral(":a"))
                                    + QStringLiteral("asetpts=PTS-STARTPTS,aresample=48000,"
                                                     "aformat=sample_fmts=fltp:channel_layouts=stereo")
                                    + pad(sound);
        } else {
            const int silence = next++;
            // The silence matches the piece's length and the common sound format.
            graph.inputs << generatedInput(length, QStringLiteral("anullsrc=r=48000:cl=stereo"));
            graph.statements << pad(whole(silence) + QStringLiteral(":a")) + QStringLiteral("asetpts=PTS-STARTPTS")
                                    + pad(sound);
        }
        // concat reads each segment's pads in turn, picture first: [v0][a0][v1][a1]…, or only
        // [a0][a1]… for MP3.
        graph.concatInputs += pad(sound);
        n = next;
    }
    return graph;
}

} // namespace

QList<SequenceExportPiece> SequenceCommand::kept(const QList<SequenceExportPiece>& pieces)
{
    QList<SequenceExportPiece> result;
    for (const SequenceExportPiece& piece : pieces) {
        // Pieces of 0.01 s or less, and pieces whose out point comes before the in point, are
        // dropped.
        if (piece.outPoint - piece.inPoint > 0.01)
            result << piece;
    }
    return result;
}

SequenceFrame SequenceCommand::frameFor(const QList<SequenceExportPiece>& pieces, CanvasShape canvas)
{
    const SequenceExportPiece* video = firstVideo(pieces);
    // The size is made even; with no video piece, or none with a known size, 1280x720 stands in.
    const QSizeF source = VideoEncoder::evenSize(video && video->source.naturalSize ? *video->source.naturalSize : QSizeF(1280, 720));
    const CanvasShapes::Size size = CanvasShapes::outputSize(canvas, int(source.width()), int(source.height()));
    SequenceFrame frame;
    frame.width = size.width;
    frame.height = size.height;
    frame.frameRate = 30;
    if (video && video->source.frameRate && std::isfinite(*video->source.frameRate)) {
        const double rounded = std::round(*video->source.frameRate);
        // The rate is rounded and held between 1 and 60: 29.97 gives 30, 119.88 gives 60, 0.4
        // gives 1; a missing or non-finite rate keeps 30.
        frame.frameRate = rounded <= 1 ? 1 : rounded > 60 ? 60 : int(rounded);
    }
    return frame;
}

SequenceCommand SequenceCommand::forRequest(const SequenceExportRequest& request)
{
    SequenceCommand command;
    command.pieces = kept(request.pieces);
    command.format = request.format;
    command.canvas = request.canvas;
    command.frame = frameFor(command.pieces, request.canvas);
    return command;
}

double SequenceCommand::totalDuration() const
{
    double total = 0;
    for (const SequenceExportPiece& piece : pieces)
        total += piece.length();
    return total;
}

int SequenceCommand::pieceInputCount() const
{
    int count = 0;
    for (const SequenceExportPiece& piece : pieces) {
        count += 1;
        // This mirrors pieceGraph: one more input for a black picture, in MP4 only, and one for
        // silence in either format.
        if (format == OutputFormat::mp4 && !piece.source.isVideo)
            count += 1;
        if (!piece.source.hasAudio)
            count += 1;
    }
    return count;
}

QStringList SequenceCommand::statements() const
{
    const bool video = format == OutputFormat::mp4;
    // An MP3 export takes neither the picture stages nor the censoring.
    const QList<FilterStage> stages = video ? picture : QList<FilterStage>();
    const QStringList muting = video ? censor : QStringList();

    const PieceGraph graph = pieceGraph(*this);
    QStringList result = graph.statements;
    QString concat = graph.concatInputs + QStringLiteral("concat=n=") + whole(pieces.size())
                     + QStringLiteral(":v=") + (video ? QStringLiteral("1") : QStringLiteral("0"))
                     + QStringLiteral(":a=1");
    // concat writes outv directly when no stage follows, else catv for the first stage; the sound
    // likewise writes outa or cata.
    if (video)
        concat += pad(stages.isEmpty() ? QStringLiteral("outv") : QStringLiteral("catv"));
    concat += pad(muting.isEmpty() ? QStringLiteral("outa") : QStringLiteral("cata"));
    // An empty censor list adds no statement.
    result << concat << muting;

    // Stage files are numbered after all the piece inputs, in the same order arguments() lists
    // them.
    int nextInput = pieceInputCount();
    QString input = QStringLiteral("catv");
    for (qsizetype i = 0; i < stages.size(); ++i) {
        const FilterStage& stage = stages.at(i);
        // The last stage writes outv and the earlier ones write drawn0, drawn1 and so on.
        const QString output = i + 1 == stages.size() ? QStringLiteral("outv") : QStringLiteral("drawn") + whole(i);
        if (stage.statements)
            result += stage.statements(input, output, nextInput);
        nextInput += int(stage.inputs.size());
        input = output;
    }
    return result;
}

QStringList SequenceCommand::arguments() const
{
    const bool video = format == OutputFormat::mp4;
    QStringList list{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y")};
    // pieceGraph is built again here; statements() builds it too, and both give the same
    // numbering.
    list += pieceGraph(*this).inputs;
    if (video) {
        // A stage's own files (a logo) come after every piece's inputs.
        for (const FilterStage& stage : picture)
            for (const QString& file : stage.inputs)
                list << QStringLiteral("-i") << file;
    }
    list << QStringLiteral("-filter_complex") << statements().join(QLatin1Char(';'));
    if (video) {
        list << QStringLiteral("-map") << QStringLiteral("[outv]") << QStringLiteral("-map") << QStringLiteral("[outa]");
        list += videoEncoderArgs;
        list << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("192k")
             << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    } else {
        // MP3 maps only the joined sound and uses variable bit rate quality 2.
        list << QStringLiteral("-map") << QStringLiteral("[outa]") << QStringLiteral("-c:a")
             << QStringLiteral("libmp3lame") << QStringLiteral("-q:a") << QStringLiteral("2");
    }
    list << outputPath;
    return list;
}
