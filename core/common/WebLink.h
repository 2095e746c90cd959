#pragma once

#include <QString>

// Whether a text is a video link: it begins with "http://" or "https://"
// (exactly, lower case), holds no white space and parses as an address with a
// host. It does not trim; callers trim first.
bool looksLikeWebLink(const QString& text);
