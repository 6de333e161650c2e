#include "TFileVersion.h"

#include "KelvoVersion.h"
#include "RegularFile.h"

#include <QByteArrayView>
#include <QFile>
#include <QRegularExpression>

namespace {

// The record lies in the program file as: Start, Tag, the version text, End.
constexpr char Start = '\x01';
constexpr char End = '\x03';

} // namespace

// Kept in the file even though nothing in the program reads it in memory.
extern "C" __attribute__((used)) const char kelvoFileVersionRecord[] =
    "\x01" "KELVO-FILEVERSION\x02" KELVO_VERSION_TEXT "\x03";

QString TFileVersion::Current()
{
    return QStringLiteral(KELVO_VERSION_TEXT);
}

QString TFileVersion::ReadFrom(const QString &programPath)
{
    QFile file;
    if (RegularFile::open(programPath, &file) != RegularFile::Status::Read)
        return QString();
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    QByteArray read;
    if (!mapped) {
        read = file.readAll();
        mapped = reinterpret_cast<const uchar *>(read.constData());
    }
    const QByteArrayView bytes(reinterpret_cast<const char *>(mapped), mapped == nullptr ? 0 : size);
    // The tag is put together here, so that this code's own copy of it is
    // never taken for the record.
    QByteArray tag(1, Start);
    tag += "KELVO-FILEVERSION";
    tag += '\x02';
    static const QRegularExpression numbers(QStringLiteral("^\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}$"));
    for (qsizetype at = bytes.indexOf(tag); at >= 0; at = bytes.indexOf(tag, at + 1)) {
        const qsizetype from = at + tag.size();
        const qsizetype to = bytes.indexOf(End, from);
        if (to < 0 || to - from > 23)
            continue;
        const QString text = QString::fromLatin1(bytes.sliced(from, to - from));
        if (numbers.match(text).hasMatch())
            return text;
    }
    return QString();
}
