#pragma once

#include <QList>
#include <QString>

#include <utility>

// A closed stretch of seconds: lower and upper bound.
using MuteRange = std::pair<double, double>;

// The gain that silences stretches of sound, as an ffmpeg expression of the
// frame time t: 1 outside every range, 0 inside, and straight ramps of
// fadeSeconds just before each range starts (1 to 0) and just after it ends
// (0 to 1). A ramp that would begin before 0 begins at 0 and still lasts the
// whole fade. Ranges are taken as given (neither sorted nor merged); where
// they overlap the gains multiply. Ranges with a bound that is not finite, or
// whose upper bound lies below the lower, are left out. No ranges give "1".
// Playback and export write the same text, so what is heard while listening is
// what is saved.
QString muteVolumeExpression(const QList<MuteRange>& ranges, double fadeSeconds);

// The ffmpeg volume filter that applies muteVolumeExpression() to every frame:
// "volume='<expression>':eval=frame". The expression is quoted, so the filter
// stands as one element of a filter chain.
QString muteVolumeFilter(const QList<MuteRange>& ranges, double fadeSeconds);
