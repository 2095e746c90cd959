#pragma once

#include <QStringView>

// The number of user-perceived characters (grapheme clusters) in a text.
int graphemeCount(QStringView text);
