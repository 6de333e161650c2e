#include "TUpdateArchive.h"

#include "KelvoError.h"
#include "TUpdateNames.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <zip.h>

namespace {

constexpr qint64 SliceBytes = 1 << 20;

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw KelvoError(QStringLiteral("%1: %2").arg(path, reason));
}

QString archiveError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

Archive openArchive(const QString &path, int flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(path, reason);
    }
    return Archive(archive);
}

// The Unix permissions an entry carries, 0 when it carries none.
QFile::Permissions entryPermissions(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0
        || system != ZIP_OPSYS_UNIX)
        return {};
    const unsigned mode = (attributes >> 16) & 0777;
    QFile::Permissions permissions;
    if (mode & 0400) permissions |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200) permissions |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0100) permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & 0040) permissions |= QFile::ReadGroup;
    if (mode & 0020) permissions |= QFile::WriteGroup;
    if (mode & 0010) permissions |= QFile::ExeGroup;
    if (mode & 0004) permissions |= QFile::ReadOther;
    if (mode & 0002) permissions |= QFile::WriteOther;
    if (mode & 0001) permissions |= QFile::ExeOther;
    return permissions;
}

void unpackEntry(zip_t *archive, zip_uint64_t index, const QString &archivePath, const QString &target)
{
    EntryFile entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        fail(archivePath, archiveError(archive));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(target, out.errorString());
    QByteArray slice(SliceBytes, Qt::Uninitialized);
    for (;;) {
        // The last read reports a check-sum mismatch.
        const zip_int64_t n = zip_fread(entry.get(), slice.data(), zip_uint64_t(slice.size()));
        if (n < 0)
            fail(archivePath, QString::fromLocal8Bit(zip_file_strerror(entry.get())));
        if (n == 0)
            break;
        if (out.write(slice.constData(), n) != n)
            fail(target, out.errorString());
    }
    if (!out.flush())
        fail(target, out.errorString());
    out.close();
    if (const QFile::Permissions permissions = entryPermissions(archive, index))
        QFile::setPermissions(target, permissions | QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString TUpdateArchive::DecodeName(const QByteArray &raw, const QByteArray &strict)
{
    // Read strictly, a name without the UTF-8 flag is converted from code
    // page 437 and so differs from its raw bytes as soon as it is not ASCII.
    if (raw == strict)
        return QString::fromUtf8(raw);
    return TextCodec::decode(raw);
}

void TUpdateArchive::Unpack(const QString &archivePath, const QString &folder)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
        const char *strict = zip_get_name(archive.get(), index, ZIP_FL_ENC_STRICT);
        if (!raw || !strict)
            fail(archivePath, archiveError(archive.get()));
        QString name = DecodeName(QByteArray(raw), QByteArray(strict));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder
        const QString fileName = name.section(QLatin1Char('/'), -1);
        if (!TUpdateNames::IsPlainFileName(fileName))
            fail(archivePath, QStringLiteral("refused entry name \"%1\"").arg(name));
        unpackEntry(archive.get(), index, archivePath, QDir(folder).filePath(fileName));
    }
}

void TUpdateArchive::Create(const QString &archivePath, const QList<Entry> &entries)
{
    QFile::remove(archivePath);
    Archive archive = openArchive(archivePath, ZIP_CREATE | ZIP_EXCL);
    for (const Entry &item : entries) {
        QString name = item.name;
        name.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (!TextCodec::canStore(name))
            fail(archivePath, QStringLiteral("the name \"%1\" has characters code page 936 lacks").arg(item.name));
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_file_create(QFile::encodeName(item.sourcePath).constData(), 0, -1, &error);
        if (!source) {
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            fail(item.sourcePath, reason);
        }
        zip_error_fini(&error);
        // Stored as given, without the UTF-8 flag, as Chinese Windows does.
        const zip_int64_t index =
            zip_file_add(archive.get(), TextCodec::encode(name).constData(), source, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail(archivePath, archiveError(archive.get()));
        }
        const QFile::Permissions p = QFile::permissions(item.sourcePath);
        unsigned mode = 0100000;
        if (p & QFile::ReadOwner) mode |= 0400;
        if (p & QFile::WriteOwner) mode |= 0200;
        if (p & QFile::ExeOwner) mode |= 0100;
        if (p & QFile::ReadGroup) mode |= 0040;
        if (p & QFile::WriteGroup) mode |= 0020;
        if (p & QFile::ExeGroup) mode |= 0010;
        if (p & QFile::ReadOther) mode |= 0004;
        if (p & QFile::WriteOther) mode |= 0002;
        if (p & QFile::ExeOther) mode |= 0001;
        zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    zip_t *open = archive.release();
    if (zip_close(open) != 0) {
        const QString reason = archiveError(open);
        zip_discard(open);
        QFile::remove(archivePath);
        fail(archivePath, reason);
    }
}
