/*
 * Turns a kind's dataMap and printMap into ini text, in the order the maps hold them, and saves
 * it.
 */
#include "FieldMapWriter.h"

#include "KelvoError.h"
#include "TextCodec.h"

#include <QSaveFile>

QByteArray FieldMapWriter::toBytes(const FormKind &kind)
{
    QStringList lines;
    lines << QStringLiteral("; %1: field numbers of the view and where the data file keeps them (data),").arg(kind.menu)
          << QStringLiteral("; report parameters and the elements they print (print).")
          << QStringLiteral("[data]");
    for (const auto &d : kind.dataMap)
        lines << QStringLiteral("%1=%2").arg(d.first).arg(d.second);
    lines << QString() << QStringLiteral("[print]");
    for (const auto &p : kind.printMap)
        lines << QStringLiteral("%1=%2").arg(p.first, p.second);
    return TextCodec::encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

void FieldMapWriter::write(const FormKind &kind, const QString &path)
{
    QSaveFile f(path);
    // The path gets the new contents only at commit(); if opening or writing fails, an existing
    // file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(toBytes(kind)) < 0 || !f.commit())
        throw KelvoError(QStringLiteral("%1: %2").arg(path, f.errorString()));
}
