/*
 * Derives report project paths from the configured data file kinds and writes them to the print
 * program's ini file.
 */
#include "TRavePaths.h"

#include "IniFile.h"

QString TRavePaths::ReportProjectOf(const DataFileKind &kind)
{
    // "a/b/c.x" gives cut 3 and the folder "a/b/"; without a slash cut is -1, the folder is empty
    // and "rave.rav" stands alone.
    const int cut = kind.TemplatePath.lastIndexOf(QLatin1Char('/'));
    return kind.TemplatePath.left(cut + 1) + QStringLiteral("rave.rav");
}

void TRavePaths::Write(IniFile &printIni, const QList<DataFileKind> &kinds)
{
    for (const QString &extension : {QStringLiteral(".dma"), QStringLiteral(".dda")}) {
        const int kind = DataFileKind::FindByExtension(kinds, extension);
        if (kind >= 0)
            printIni.writeString(QStringLiteral("ravepath"), extension.mid(1),
                                 ReportProjectOf(kinds.at(kind)));
    }
}
