/*
 * Counts and names the timing runs. count reads the run total from text. stems gives each file a
 * base name whose run names clash with none taken by earlier files. runName adds the run suffix.
 */
#include "demo/TimingRuns.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace TimingRuns {

int count(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // Anything not wholly digits, such as "3x", " 3" or an empty string, gives 1. So do 0, 1,
    // negatives and numbers too big for an int.
    if (!whole.match(text).hasMatch())
        return 1;
    bool ok = false;
    const int runs = text.toInt(&ok);
    return ok && runs >= 2 ? runs : 1;
}

QString runName(const QString& stem, int run)
{
    return run < 2 ? stem : stem + QLatin1Char('.') + QString::number(run);
}

QStringList stems(const QStringList& files, int runs)
{
    QSet<QString> taken;
    QStringList result;
    for (const QString& file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        const auto free = [&](const QString& stem) {
            for (int run = 1; run <= runs; ++run) {
                if (taken.contains(runName(stem, run)))
                    return false;
            }
            return true;
        };
        QString stem = base;
        for (int suffix = 2; !free(stem); ++suffix)
            stem = base + QLatin1Char('-') + QString::number(suffix);
        for (int run = 1; run <= runs; ++run)
            taken.insert(runName(stem, run));
        result.append(stem);
    }
    return result;
}

} // namespace TimingRuns
