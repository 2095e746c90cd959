#include "library/MediaClip.h"

#include <QTextBoundaryFinder>

QString MediaClip::safeTitle() const
{
    return safeFileTitle(title);
}

QString safeFileTitle(const QString& title)
{
    static const QString replaced = QStringLiteral("/\\:?%*|\"<>");
    QString cleaned;
    cleaned.reserve(title.size());
    for (const QChar ch : title) {
        if (replaced.contains(ch)) {
            cleaned.append(QLatin1Char('-'));
        } else if (ch.category() == QChar::Other_Control) {
            // A NUL or a line break must never reach a file name; white space
            // among them is dropped too, except at the ends where trimming
            // takes it anyway.
            if (ch.isSpace())
                cleaned.append(ch);
        } else {
            cleaned.append(ch);
        }
    }
    cleaned = cleaned.trimmed();
    // Line breaks left inside (a control character that is also white space)
    // are turned into spaces.
    for (QChar& ch : cleaned)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    if (cleaned.isEmpty())
        return QStringLiteral("Clip");

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, cleaned);
    int count = 0;
    qsizetype position = 0;
    while (count < 80) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return cleaned;
        position = next;
        ++count;
    }
    return cleaned.left(position);
}
