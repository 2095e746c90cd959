#pragma once

#include "core/captions/CensorSpan.h"

#include <QList>
#include <QString>
#include <QStringList>

// The sound stage of an export that silences the mute spans, with short
// linear ramps at each end.
namespace CensorFilter {

// The volume expression: 1 away from the spans, 0 inside them, ramping over
// fadeSeconds just outside each edge. Spans are taken in the order given.
QString volumeExpression(const QList<CensorSpan>& spans, double fadeSeconds);

// No statement for no spans; else one statement from [input] to [output].
QStringList chain(const QList<CensorSpan>& spans, const QString& input, const QString& output);

} // namespace CensorFilter
