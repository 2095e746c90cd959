/*
 * Counts grapheme clusters by stepping a Unicode grapheme boundary finder from boundary to
 * boundary; empty text returns zero at once.
 */
#include "core/common/Graphemes.h"

#include <QTextBoundaryFinder>

int graphemeCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
