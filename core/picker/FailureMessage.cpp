#include "core/picker/FailureMessage.h"

#include <QRegularExpression>

QString failureMessage(const QString& description)
{
    const QString text = description.trimmed();
    // Every line break Unicode knows: LF, VT, FF, CR (and CR LF), NEL, LS, PS.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\x0B\x0C\r\u0085\u2028\u2029]"));
    QString last = text;
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        last = lines.last();
    last.remove(QStringLiteral("ERROR: "));
    return last;
}
