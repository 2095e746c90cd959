#pragma once

#include <QString>

// A message made to end as a sentence: a full stop goes after text whose
// last word ends without one of . ! ? … (closing quotes and brackets after
// it count as part of the end). Blank text stays as it is.
QString endedSentence(const QString& text);
