#pragma once

#include <QString>
#include <QStringList>

// How the transcription-timing runs are counted and named.
namespace TimingRuns {

// Runs per file from the variable's text: a whole decimal number (optional
// sign, no spaces) of 2 or more, else 1.
int count(const QString& text);

// One name stem per file: its name without the last extension, made distinct
// ("talk", "talk-2") where two files would otherwise share a run name, as
// files of one name in different folders do.
QStringList stems(const QStringList& files, int runs);

// The run's name: the stem, with ".k" from the second run on.
QString runName(const QString& stem, int run);

} // namespace TimingRuns
