/*
 * Builds one ffmpeg filter graph from a list of picture stages and the sound statements. Each
 * stage's output pad becomes the next stage's input pad, and the stages' own files are numbered as
 * ffmpeg inputs after the clip. arguments() then writes the finished graph as command-line
 * options.
 */
#include "core/export/FilterStage.h"

QStringList FilterGraph::arguments() const
{
    // With no statement the command gets no filter option and no map, so ffmpeg picks the clip's
    // streams itself.
    if (statements.isEmpty())
        return {};
    return {QStringLiteral("-filter_complex"), statements.join(QLatin1Char(';')), QStringLiteral("-map"), videoMap,
            QStringLiteral("-map"), audioMap};
}

namespace FilterGraphs {

FilterGraph link(const QList<FilterStage>& picture, const QStringList& sound, int firstInput)
{
    FilterGraph graph;
    int nextInput = firstInput;
    QString input = QStringLiteral("0:v");
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const FilterStage& stage = picture.at(i);
        // With three stages the pads run 0:v → stage0 → stage1 → outv; a lone stage writes outv
        // directly.
        const QString output = i + 1 == picture.size() ? QStringLiteral("outv") : QStringLiteral("stage%1").arg(i);
        if (stage.statements)
            graph.statements += stage.statements(input, output, nextInput);
        graph.inputs += stage.inputs;
        // With firstInput 1 and a first stage holding one logo, that logo is input 1 and the next
        // stage's first file is input 2.
        nextInput += int(stage.inputs.size());
        input = output;
    }
    graph.statements += sound;
    graph.videoMap = picture.isEmpty() ? QStringLiteral("0:v") : QStringLiteral("[outv]");
    // The question mark lets the map match nothing, so a clip without sound still exports.
    graph.audioMap = sound.isEmpty() ? QStringLiteral("0:a?") : QStringLiteral("[outa]");
    return graph;
}

} // namespace FilterGraphs
