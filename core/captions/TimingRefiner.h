#pragma once

#include "core/captions/Transcript.h"

#include <QMap>

// Moves caption words onto the times of a timing reference (a second
// recogniser's words over the same sound): the same word starting within a
// second pairs; paired words take the reference's times, the others are
// delayed by a fixed lead; then the times are put in order.
namespace TimingRefiner {

constexpr double lead = 0.09;
constexpr double agreementBefore = -0.1; // reference start minus caption start, at least
constexpr double agreementAfter = 0.25;  // and at most
constexpr double searchWindow = 1.0;

// Lower case, letters, marks and digits only; words pair only on equal, non-empty keys.
QString key(const QString& text);

// Caption-word index to reference-word index, for the paired words only.
QMap<qsizetype, qsizetype> matches(const QList<TranscriptWord>& words, const QList<TranscriptWord>& reference);

// The caption words with new times; texts, confidences, count and order unchanged.
QList<TranscriptWord> refine(const QList<TranscriptWord>& words, const QList<TranscriptWord>& reference);

} // namespace TimingRefiner
