/*
 * Unpacks zip archives into one flat folder and creates them, both through libzip. Unpack first
 * passes all entries through checkEntries, then sends each file to unpackEntry, which fills a
 * TUnpackedFile by way of inflateEntry or copyEntry and compares size and CRC before closing it.
 * Create turns names and permissions into the form that entryName and entryMode read back. Errors
 * leave as KelvoError with a path in front, and the unique_ptr types release the libzip handles on
 * the way.
 */
#include "TUpdateArchive.h"
#include "PlatformFiles.h"

#include "KelvoError.h"
#include "TUnpackedFile.h"
#include "TUpdateFiles.h"
#include "TUpdateNames.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <memory>
#include <zip.h>
#include <zlib.h>

namespace {

constexpr qint64 SliceBytes = TUnpackedFile::SliceBytes;

struct ArchiveCloser {
    // Discarding drops pending changes without writing them, so a Create that throws halfway
    // writes no archive.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), reason));
}

QString archiveError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a QString before zip_error_fini, because the text belongs to the error object.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

Archive openArchive(const QString &path, int flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive)
        fail(path, libzipText(code));
    return Archive(archive);
}

// The Unix mode an entry carries, 0 when it carries none.
unsigned entryMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry made on another system reports 0, which isSpecialEntry accepts and which carries no
    // execute bits.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0
        || system != ZIP_OPSYS_UNIX)
        return 0;
    // The mode is the upper half of the attributes: 0x81A40000 gives 0x81A4, octal 0100644.
    return attributes >> 16;
}

// The file type sits above the permission bits: 0100755 masked gives 0100000, a regular file, and
// 0120777 gives 0120000, a symbolic link, which is refused.
constexpr unsigned TypeMask = 0170000;
constexpr unsigned RegularType = 0100000;
constexpr unsigned FolderType = 0040000;

// A link or a device would be installed as a plain file holding its target,
// or point outside the tree.
bool isSpecialEntry(unsigned mode)
{
    const unsigned type = mode & TypeMask;
    return type != 0 && type != RegularType && type != FolderType;
}

// Stored and deflated entries: libzip hands over the bytes as stored and
// they are inflated here in large slices (libzip's own decoding goes through
// small buffers and costs several times as much on a large file).
bool isPlainEntry(const zip_stat_t &stat)
{
    // A field of zip_stat_t means something only when its bit in valid is set. Size and CRC are
    // among those needed because unpackEntry must check them itself when libzip does not decode.
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD
        | ZIP_STAT_ENCRYPTION_METHOD;
    return (stat.valid & needed) == needed && stat.encryption_method == ZIP_EM_NONE
        && (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
}

struct InflateEnd {
    void operator()(z_stream *stream) const { inflateEnd(stream); }
};

void inflateEntry(zip_file_t *entry, const QString &archivePath, TUnpackedFile &out)
{
    z_stream stream {};
    // Negative window bits select raw deflate data, the form zip stores, without zlib's header and
    // checksum. That is why the CRC is left to unpackEntry.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        fail(archivePath, libzipText(ZIP_ER_MEMORY));
    // Ends the stream on every way out, including a throw from Put.
    const std::unique_ptr<z_stream, InflateEnd> inflating(&stream);
    QByteArray in(SliceBytes, Qt::Uninitialized);
    bool ended = false;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, in.data(), zip_uint64_t(in.size()));
        if (n < 0)
            fail(archivePath, QString::fromLocal8Bit(zip_file_strerror(entry)));
        if (n == 0)
            break;
        // Stored bytes beyond the end of the compressed data.
        if (ended)
            fail(archivePath, libzipText(ZIP_ER_COMPRESSED_DATA));
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(n);
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = reinterpret_cast<Bytef *>(out.Slice());
            stream.avail_out = uInt(SliceBytes);
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END)
                fail(archivePath, libzipText(ZIP_ER_COMPRESSED_DATA));
            // What inflate left unused tells what it produced: 62144 bytes free of 262144 means
            // 200000 to hand on. Put ignores a zero.
            out.Put(SliceBytes - stream.avail_out);
            ended = result == Z_STREAM_END;
        }
        // The same surplus as above, but inside the slice in which the compressed data ended.
        if (ended && stream.avail_in > 0)
            fail(archivePath, libzipText(ZIP_ER_COMPRESSED_DATA));
    }
    // The entry ran out before the end mark of its deflate data, so it was cut short.
    if (!ended)
        fail(archivePath, libzipText(ZIP_ER_INCONS));
}

// The entry's bytes as zip_fread gives them.
void copyEntry(zip_file_t *entry, const QString &archivePath, TUnpackedFile &out)
{
    // Serves stored entries, whose raw bytes are the content already, and those libzip decodes
    // itself.
    for (;;) {
        const zip_int64_t n = zip_fread(entry, out.Slice(), zip_uint64_t(SliceBytes));
        if (n < 0)
            fail(archivePath, QString::fromLocal8Bit(zip_file_strerror(entry)));
        if (n == 0)
            break;
        out.Put(n);
    }
}

void unpackEntry(zip_t *archive, zip_uint64_t index, const QString &archivePath, const QString &target)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        fail(archivePath, archiveError(archive));
    const bool plain = isPlainEntry(stat);
    // Anything else (another method, encryption) as libzip decodes it,
    // which checks the CRC-32 on the last read.
    EntryFile entry(zip_fopen_index(archive, index, plain ? ZIP_FL_COMPRESSED : 0));
    if (!entry)
        fail(archivePath, archiveError(archive));
    const bool sized = stat.valid & ZIP_STAT_SIZE;
    // The stated size is also the limit, so an entry that expands beyond it is stopped while
    // unpacking. The cap at INT64_MAX keeps the cast from going negative, which would mean no
    // limit.
    TUnpackedFile out(target, sized ? stat.size : 0, sized ? qint64(qMin<quint64>(stat.size, INT64_MAX)) : -1);
    if (plain && stat.comp_method == ZIP_CM_DEFLATE)
        inflateEntry(entry.get(), archivePath, out);
    else
        copyEntry(entry.get(), archivePath, out);
    // Compared before Close, so that on a mismatch the destructor of out removes the file.
    if (plain && (out.Size() != stat.size || out.Crc() != stat.crc))
        fail(archivePath, libzipText(out.Size() != stat.size ? ZIP_ER_INCONS : ZIP_ER_CRC));
    out.Close();
    // Only the execute bits are passed on: 0100755 gives 0111, while 0100644 or a missing mode
    // gives 0.
    QFile::setPermissions(target, TUpdateFiles::NormalPermissions(entryMode(archive, index) & 0111));
}

QString entryName(zip_t *archive, zip_uint64_t index, const QString &archivePath)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict)
        fail(archivePath, archiveError(archive));
    QString name = TUpdateArchive::DecodeName(QByteArray(raw), QByteArray(strict));
    // Done after decoding, because in code page 936 the second byte of a character can equal the
    // backslash; replacing it in the raw bytes would break such characters.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Every entry is looked at before the first byte is written.
void checkEntries(zip_t *archive, zip_int64_t count, const QString &archivePath, const TUpdateArchive::Limits &limits)
{
    qint64 files = 0;
    quint64 bytes = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const QString name = entryName(archive, index, archivePath);
        const unsigned mode = entryMode(archive, index);
        if (isSpecialEntry(mode))
            fail(archivePath, QStringLiteral("其中的“%1”是链接或设备，不是文件").arg(name));
        // Folders count towards neither limit and may lack a size. Unpack skips them by the same
        // test.
        if (name.endsWith(QLatin1Char('/')) || (mode & TypeMask) == FolderType)
            continue;
        if (++files > limits.maxFiles)
            fail(archivePath, QStringLiteral("文件多于允许的 %1 个").arg(limits.maxFiles));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0)
            fail(archivePath, archiveError(archive));
        // Without a stated size the entry could not be added to the total, and unpackEntry would
        // have no limit for it.
        if (!(stat.valid & ZIP_STAT_SIZE))
            fail(archivePath, QStringLiteral("“%1”未注明大小").arg(name));
        bytes += stat.size;
        // The single size is tested as well because the unsigned sum can wrap: 10 plus 2^64 - 5
        // gives 5, which would pass alone.
        if (stat.size > limits.maxBytes || bytes > limits.maxBytes)
            fail(archivePath, QStringLiteral("解压后超过 %1 字节，大于磁盘上可用的空间或允许的大小").arg(limits.maxBytes));
    }
}

} // namespace

// The bytes C4 E3 show the difference: read strictly they become two code page 437 characters in
// UTF-8, no longer equal to raw, so they are decoded as code page 936. An ASCII name is equal both
// ways and reads the same as UTF-8.
QString TUpdateArchive::DecodeName(const QByteArray &raw, const QByteArray &strict)
{
    // Read strictly, a name without the UTF-8 flag is converted from code
    // page 437 and so differs from its raw bytes as soon as it is not ASCII.
    if (raw == strict)
        return QString::fromUtf8(raw);
    return TextCodec::decode(raw);
}

TUpdateArchive::Limits TUpdateArchive::LimitsFor(const QString &folder)
{
    Limits limits;
    QStorageInfo disk(folder);
    disk.refresh();
    // Free space can only lower the default limit. When it is unknown, the default stays.
    if (disk.isValid() && disk.bytesAvailable() >= 0)
        limits.maxBytes = qMin(limits.maxBytes, quint64(disk.bytesAvailable()));
    return limits;
}

void TUpdateArchive::Unpack(const QString &archivePath, const QString &folder)
{
    // Applies the default limits alone, without asking for the free space as LimitsFor does.
    Unpack(archivePath, folder, Limits());
}

void TUpdateArchive::Unpack(const QString &archivePath, const QString &folder, const Limits &limits)
{
    Archive archive = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Limits and entry types are settled here for the whole archive, but file names are checked in
    // the loop below. A failure there leaves the files unpacked before it in the folder.
    checkEntries(archive.get(), count, archivePath, limits);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const QString name = entryName(archive.get(), index, archivePath);
        if (name.endsWith(QLatin1Char('/')) || (entryMode(archive.get(), index) & TypeMask) == FolderType)
            continue; // a folder
        // Only the last part of the path is kept: "a/b/c.txt" lands as "c.txt" directly in the
        // folder. Two entries with the same last part share one target, and the later one
        // overwrites the earlier.
        const QString fileName = name.section(QLatin1Char('/'), -1);
        if (!TUpdateNames::IsPlainFileName(fileName))
            fail(archivePath, QStringLiteral("refused entry name \"%1\"").arg(name));
        unpackEntry(archive.get(), index, archivePath, QDir(folder).filePath(fileName));
    }
}

void TUpdateArchive::Create(const QString &archivePath, const QList<Entry> &entries)
{
    // ZIP_EXCL makes opening fail when the file exists, so an old archive has to go first.
    QFile::remove(archivePath);
    Archive archive = openArchive(archivePath, ZIP_CREATE | ZIP_EXCL);
    for (const Entry &item : entries) {
        QString name = item.name;
        name.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // Checked before encoding, so that no name is stored with characters lost.
        if (!TextCodec::canStore(name))
            fail(archivePath, QStringLiteral("the name \"%1\" has characters code page 936 lacks").arg(item.name));
        zip_error_t error;
        zip_error_init(&error);
        // From offset 0 to the end of the file (-1). The content is read when zip_close writes the
        // archive, so the source files must stay in place until then.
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
            // The archive takes over the source only when adding succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            fail(archivePath, archiveError(archive.get()));
        }
        const QFile::Permissions p = QFile::permissions(item.sourcePath);
        // Starts as a regular file and gains one bit per permission: read and write for the owner,
        // read for the others gives 0100644. Shifted up by 16 it lies where entryMode looks for
        // it.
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
    // zip_close frees the handle only on success, so the guard gives it up first and the failure
    // branch discards it by hand, after reading the error text from it.
    zip_t *open = archive.release();
    if (zip_close(open) != 0) {
        const QString reason = archiveError(open);
        zip_discard(open);
        QFile::remove(archivePath);
        fail(archivePath, reason);
    }
}
