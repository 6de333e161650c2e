// An archive's UpdateList.ini, installed from an unpack folder into a tree:
// any bytes read without a fault, nothing written outside the tree, every
// installed file with the tree's normal modes, and a refused list changes
// nothing at all.
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "TUpdateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QString folder(const QString &name)
{
    return FuzzSupport::workFolder() + QLatin1Char('/') + name + QLatin1Char('/');
}

// Every path below the folder, with its kind and modes.
QStringList listing(const QString &path)
{
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // An entry is the path, a slash for a folder, then the modes in hex: bin/Kelvo.txt with
        // modes 0x6644 ends in "bin/Kelvo.txt6644". Equal listings thus mean the same names, kinds
        // and modes.
        entries << info.filePath() + (info.isDir() ? QStringLiteral("/") : QString())
                + QString::number(int(info.permissions()), 16);
    }
    // The iterator promises no order, and listings are compared as whole lists.
    entries.sort();
    return entries;
}

void writeSource(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzSupport::fail("cannot write a source file", QFile::encodeName(path));
    // Closing flushes the bytes first. The modes are then set by path, because those a file gets
    // at creation depend on the umask.
    file.close();
    QFile::setPermissions(path, permissions);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytesOf(data, size);
    const QString unpack = folder(QStringLiteral("unpack"));
    const QString root = folder(QStringLiteral("tree/kelvo"));
    // Whatever an earlier input installed goes first, or an input's result would depend on the
    // ones run before it.
    QDir(folder(QStringLiteral("tree"))).removeRecursively();
    QDir(unpack).removeRecursively();
    QDir().mkpath(unpack);
    QDir().mkpath(root + QStringLiteral("bin"));
    QDir().mkpath(root + QStringLiteral("help"));
    // Sources as an archive may bring them: world-writable, executable.
    writeSource(unpack + QStringLiteral("Kelvo.txt"), "new", QFile::Permissions(0x7777));
    writeSource(unpack + QStringLiteral("Kelvo"), "#!/bin/sh\n", QFile::Permissions(0x7777));
    writeSource(unpack + QStringLiteral("说明.txt"), "help", QFile::Permissions(0x6666));
    // It shares its name with a source, so a list can replace it. "old" and "new" are both three
    // bytes long, so only the content tells them apart.
    writeSource(root + QStringLiteral("bin/Kelvo.txt"), "old", QFile::Permissions(0x6644));
    writeSource(unpack + TUpdateFiles::ListFileName(), input, QFile::Permissions(0x6644));
    // Both snapshots come after the last source is written, so that a later difference stems from
    // the install alone.
    const QStringList outside = QDir(FuzzSupport::workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList before = listing(root);

    TUpdateFiles::Outcome outcome;
    try {
        outcome = TUpdateFiles::CopyUpdateFiles(unpack, root);
    } catch (const KelvoError &e) {
        // A refused list is reported through the outcome, so an exception counts as a failure
        // here.
        FuzzSupport::fail("a readable list failed", e.message().toUtf8());
    }
    // Seen from root, ../x would land in tree and ../../x in the work folder. This check covers
    // the second, the next one the first.
    if (QDir(FuzzSupport::workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != outside)
        FuzzSupport::fail("the install wrote beside the tree", input);
    if (QDir(folder(QStringLiteral("tree"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        != QStringList{QStringLiteral("kelvo")})
        FuzzSupport::fail("the install wrote beside the tree", input);
    if ((outcome.tooLong || !outcome.refused.isEmpty()) && listing(root) != before)
        FuzzSupport::fail("a refused list changed the tree", input);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        // The old file, where the install left it alone, still has the modes 0x6644 it was written
        // with and is not held to the normal ones.
        if (path == root + QStringLiteral("bin/Kelvo.txt") && QFileInfo(path).size() == 3
            && FuzzSupport::readFile(path) == "old")
            continue;
        if (permissions != TUpdateFiles::NormalPermissions(false) && permissions != TUpdateFiles::NormalPermissions(true))
            FuzzSupport::fail("an installed file has other modes than the tree's", QFile::encodeName(path) + "\n" + input);
    }
    return 0;
}
