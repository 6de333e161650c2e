// The updater's comparison of the server's list with UpdList.ini, read from
// files as the updater reads them: the time must grow with the lines, not
// with their square (the target: 100,000 lines within 10 times the time of
// 10,000, plus 100 ms).
#include "TLineFile.h"
#include "TUpdateLists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

qint64 measure(const QTemporaryDir &dir, int lines)
{
    QStringList remote;
    for (int i = 0; i < lines; ++i)
        remote << QStringLiteral("update-%1-archive.zip").arg(i, 6, 10, QLatin1Char('0'));
    // All but the last ten installed, in another case: the most work.
    QStringList installed;
    for (int i = 0; i < lines - 10; ++i)
        installed << remote.at(i).toUpper();
    const QString remotePath = dir.filePath(QStringLiteral("RemoteList.ini"));
    const QString installedPath = dir.filePath(QStringLiteral("UpdList.ini"));
    TLineFile::Save(remotePath, remote);
    TLineFile::Save(installedPath, installed);
    QElapsedTimer clock;
    clock.start();
    const QStringList fresh = TUpdateLists::NewArchives(TLineFile::Load(remotePath), TLineFile::Load(installedPath));
    const qint64 ms = clock.elapsed();
    if (fresh.size() != 10)
        std::fprintf(stderr, "wrong result: %lld new archives\n", static_cast<long long>(fresh.size()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qint64 small = 0;
    bool met = true;
    for (const int lines : {10000, 40000, 100000}) {
        const qint64 ms = measure(dir, lines);
        if (lines == 10000)
            small = ms;
        std::printf("new archives among %6d listed lines: %5lld ms\n", lines, static_cast<long long>(ms));
        if (lines == 100000) {
            met = ms <= small * 10 + 100;
            std::printf("  (target <= %lld ms: %s)\n", static_cast<long long>(small * 10 + 100), met ? "met" : "MISSED");
        }
    }
    return met ? 0 : 1;
}
