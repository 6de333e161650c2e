#include "TUpdateFiles.h"

#include "TLineFile.h"
#include "TUpdateNames.h"
#include "UpdateMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace {

constexpr qint64 SliceBytes = 1 << 20;

struct Planned {
    QString source;
    QString destination;
    QString shownAs;  // the destination as the list gives it
};

} // namespace

TUpdateFiles::Pair TUpdateFiles::SplitPair(const QString &line)
{
    Pair pair;
    const int p = line.indexOf(QLatin1Char('='));
    if (p < 0) {
        pair.destination = line.left(MaxDestination);
        return pair;
    }
    pair.source = line.left(p);
    pair.destination = line.mid(p + 1, MaxDestination);
    return pair;
}

void TUpdateFiles::ClearFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        UpdateMarker::MakeWritable(path);
        QFile::remove(path);
    }
}

bool TUpdateFiles::InstallFile(const QString &source, const QString &destination, QString *reason)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    const QFileInfo existing(destination);
    QFile::Permissions permissions = existing.exists() ? existing.permissions() : in.permissions();
    permissions |= QFile::ReadOwner | QFile::WriteOwner;
    if (existing.exists())
        UpdateMarker::MakeWritable(destination);

    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }
    QByteArray slice(SliceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(slice.data(), slice.size());
        if (n < 0) {
            *reason = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(slice.constData(), n) != n) {
            *reason = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    out.setPermissions(permissions);
    if (!out.commit()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}

TUpdateFiles::Outcome TUpdateFiles::CopyUpdateFiles(const QString &unpackFolder, const QString &root)
{
    const QStringList lines = TLineFile::Load(QDir(unpackFolder).filePath(ListFileName()));
    Outcome outcome;
    QList<Planned> plan;
    for (const QString &line : lines) {
        if (!line.contains(QLatin1Char('=')))
            continue;
        const Pair pair = SplitPair(line);
        const QString destination = TUpdateNames::DestinationUnder(root, pair.destination);
        if (destination.isEmpty() || (!pair.source.isEmpty() && !TUpdateNames::IsPlainFileName(pair.source))) {
            outcome.refused << line;
            continue;
        }
        plan << Planned{pair.source, destination, pair.destination};
    }
    if (!outcome.refused.isEmpty())
        return outcome;

    for (const Planned &item : std::as_const(plan)) {
        const QString source = QDir(unpackFolder).filePath(item.source);
        QString reason;
        if (item.source.isEmpty() || !QFileInfo(source).isFile()) {
            outcome.failed << item.shownAs;
            continue;
        }
        if (!InstallFile(source, item.destination, &reason)) {
            outcome.failed << item.shownAs;
            continue;
        }
        ++outcome.installed;
    }
    return outcome;
}
