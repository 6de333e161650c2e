#pragma once
// What the start-up runners share: the staged tree copied for each series,
// the median of a series, and a figure printed beside its target.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

namespace StartupFigures {

inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

inline double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// "1.23 (target <= 1.5): PASS", or with a unit "17.1 ms (target <= 25.0 ms): PASS".
inline QString verdict(double figure, double target, int decimals = 2, const QString &unit = QString())
{
    return QStringLiteral("%1%4 (target <= %2%4): %3")
        .arg(figure, 0, 'f', decimals)
        .arg(target, 0, 'f', decimals > 1 ? 1 : decimals)
        .arg(figure <= target ? QStringLiteral("PASS") : QStringLiteral("MISS"))
        .arg(unit);
}

} // namespace StartupFigures
