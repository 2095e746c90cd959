#pragma once

#include <QString>

// Text placed unquoted as a filter's option value inside an ffmpeg filter
// graph. ffmpeg unescapes such a value twice, once as part of the graph
// and once as an option, so it is escaped for both: first the option's
// special characters (\ ' :), then the graph's (\ ' [ ] , ;). White space is
// escaped at both levels so that none of it is trimmed. Any path works, even
// one through a folder named "it's: [a], b; c".
namespace FilterEscape {

// Backslash before every character of `specials` and every white-space character.
QString escaped(const QString& text, const QString& specials);

// A value for an option of a filter inside a filter graph.
QString optionValue(const QString& value);

} // namespace FilterEscape
