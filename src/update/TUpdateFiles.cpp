#include "TUpdateFiles.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "PlatformFiles.h"
#include "TLineFile.h"
#include "TUpdateNames.h"
#include "UpdateMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <filesystem>
#include <system_error>

namespace {

// 1 << 20 is 1,048,576 bytes; copying in slices of this size keeps memory use the same however
// large the file is.
constexpr qint64 SliceBytes = 1 << 20;

// The file's bytes are on the disk before a rename makes them the new file.
bool syncFile(const QString &path)
{
    return PlatformFiles::syncFileAt(path);
}

struct Planned {
    QString source;
    QString destination;
    QString shownAs;  // the destination as the list gives it
};

} // namespace

TUpdateFiles::Pair TUpdateFiles::SplitPair(const QString &line)
{
    Pair pair;
    // "a=b=c" splits at position 1 into source "a" and destination "b=c", so a destination may
    // hold "=" but a source may not.
    const int p = line.indexOf(QLatin1Char('='));
    if (p < 0) {
        pair.destination = line.left(MaxDestination);
        return pair;
    }
    pair.source = line.left(p);
    pair.destination = line.mid(p + 1, MaxDestination);
    return pair;
}

QFile::Permissions TUpdateFiles::NormalPermissions(bool program)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
        | QFile::ReadGroup | QFile::ReadOther;
    if (program)
        permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return permissions;
}

bool TUpdateFiles::IsProgram(const QFile::Permissions &permissions)
{
    return permissions & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
}

namespace {

// A program stays one, and what the archive marks executable becomes one.
QFile::Permissions installedPermissions(const QString &source, const QFileInfo &existing)
{
    const bool program = TUpdateFiles::IsProgram(QFile::permissions(source))
        || (existing.exists() && TUpdateFiles::IsProgram(existing.permissions()));
    return TUpdateFiles::NormalPermissions(program);
}

} // namespace

void TUpdateFiles::ClearFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        UpdateMarker::makeWritable(path);
        QFile::remove(path);
    }
}

std::future<void> TUpdateFiles::ClearFolderInBackground(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList aside;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        UpdateMarker::makeWritable(path);
        const QString hidden = dir.filePath(QStringLiteral(".cleared.") + name);
        if (QFile::exists(hidden) && !aside.contains(hidden))
            QFile::remove(hidden);
        if (QFile::rename(path, hidden))
            aside << hidden;
        else
            QFile::remove(path);
    }
    return std::async(std::launch::async, [aside] {
        for (const QString &path : aside)
            QFile::remove(path);
    });
}

bool TUpdateFiles::InstallFile(const QString &source, const QString &destination, QString *reason)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    const QFileInfo existing(destination);
    const QFile::Permissions permissions = installedPermissions(source, existing);
    if (existing.exists())
        UpdateMarker::makeWritable(destination);

    AtomicFile out(destination);
    try {
        if (!out.open()) {
            *reason = out.errorString();
            return false;
        }
    } catch (const KelvoError &e) {
        *reason = e.message();
        return false;
    }
    QByteArray slice(SliceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(slice.data(), slice.size());
        if (n < 0) {
            *reason = in.errorString();
            out.cancel();
            return false;
        }
        if (n == 0)
            break;
        if (out.device()->write(slice.constData(), n) != n) {
            *reason = out.errorString();
            out.cancel();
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

bool TUpdateFiles::MoveFile(const QString &source, const QString &destination, QString *reason)
{
    const QFileInfo existing(destination);
    if (!existing.isDir() && syncFile(source)) {
        QFile::setPermissions(source, installedPermissions(source, existing));
        std::error_code error;
        std::filesystem::rename(PlatformFiles::nativePath(source), PlatformFiles::nativePath(destination), error);
        if (!error)
            return true;
        // Another disk, or a folder missing: the copy says why it fails.
    }
    return InstallFile(source, destination, reason);
}

TUpdateFiles::Outcome TUpdateFiles::CopyUpdateFiles(const QString &unpackFolder, const QString &root, qint64 maxLines)
{
    const QStringList lines = TLineFile::Load(QDir(unpackFolder).filePath(ListFileName()));
    Outcome outcome;
    if (lines.size() > maxLines) {
        outcome.tooLong = true;
        return outcome;
    }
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

    for (int i = 0; i < plan.size(); ++i) {
        const Planned &item = plan.at(i);
        const QString source = QDir(unpackFolder).filePath(item.source);
        QString reason;
        if (item.source.isEmpty() || !QFileInfo(source).isFile()) {
            outcome.failed << item.shownAs;
            continue;
        }
        bool usedLater = false;
        for (int j = i + 1; j < plan.size() && !usedLater; ++j)
            usedLater = plan.at(j).source == item.source;
        const bool installed = usedLater ? InstallFile(source, item.destination, &reason)
                                         : MoveFile(source, item.destination, &reason);
        if (!installed) {
            outcome.failed << item.shownAs;
            continue;
        }
        ++outcome.installed;
    }
    return outcome;
}
