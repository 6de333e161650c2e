/*
 * Turns the numbered sections of a configuration file into an ordered list of data-file kinds, and
 * sorts paths into those kinds by the file name alone, without looking at the disk. LoadList
 * builds each entry through Make, which derives the dialog filter from caption and extension.
 * KindOf reduces a path to its upper-cased extension, for an exported file the inner one, and
 * searches the list; IsOfKind only tests that result. Where two kinds share an extension, the
 * earlier one wins.
 */
#include "DataFileKind.h"

#include "IniFile.h"
#include "KelvoError.h"
#include "PlatformFiles.h"
#include "SpecialFileError.h"

namespace {

// A config.ini that names millions of kinds would only freeze the start-up.
constexpr int MaxKinds = 1000;

// Upper case because extensionOf upper-cases what is compared with it.
const QString ExportedSuffix = QStringLiteral(".XML");

QString extensionOf(const QString &path)
{
    // With the folders cut off first, a dot in a folder name does not count: "/a.b/c" has no
    // extension.
    const QString name = DataFileKind::FileNamePart(path);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

QString relativeToConfig(const QString &configPath, QString value)
{
    // No separator is put between the two parts here.
    return configPath + PlatformFiles::localPath(value);
}

} // namespace

DataFileKind DataFileKind::Make(const QString &menuCaption, const QString &templatePath,
                                const QString &extension)
{
    DataFileKind kind;
    kind.MenuCaption = menuCaption;
    kind.TemplatePath = templatePath;
    kind.Extension = extension;
    kind.DialogFilter = MakeDialogFilter(menuCaption, extension);
    return kind;
}

QString DataFileKind::MakeDialogFilter(const QString &menuCaption, const QString &extension)
{
    return menuCaption + QStringLiteral("文件 ") + QStringLiteral("(*") + extension
        + QStringLiteral(")|*") + extension + QStringLiteral("|") + menuCaption
        + QStringLiteral("导出文件 ") + QStringLiteral("(*") + extension
        + QStringLiteral(".xml)|*") + extension + QStringLiteral(".xml|");
}

QList<DataFileKind> DataFileKind::LoadList(const QString &configIniPath, const QString &configPath)
{
    QList<DataFileKind> kinds;
    try {
        const IniFile ini(configIniPath);
        // Only the upper end is limited; a count of zero or less skips the loop and gives an empty
        // list.
        const int count = qMin(ini.readInteger(QStringLiteral("sorter"), QStringLiteral("count"), 0),
                               MaxKinds);
        for (int n = 1; n <= count; ++n) {
            const QString section = QStringLiteral("sorter") + QString::number(n);
            // Even a section with blank entries is appended, so "sorter1" is kind 0 and section n
            // is kind n - 1.
            kinds.append(Make(ini.readString(section, QStringLiteral("menu")),
                              relativeToConfig(configPath, ini.readString(section, QStringLiteral("path"))),
                              ini.readString(section, QStringLiteral("ext"), QStringLiteral(".xml"))));
        }
    } catch (const SpecialFileError &) {
        throw;   // a pipe or a device is refused, not taken for an empty list
    } catch (const KelvoError &) {
        // An unreadable configuration runs the program with nothing to create or open.
        kinds.clear();
    }
    return kinds;
}

int DataFileKind::FindByExtension(const QList<DataFileKind> &kinds, const QString &extension)
{
    for (int i = 0; i < kinds.size(); ++i) {
        if (kinds.at(i).Extension.compare(extension, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DataFileKind::FileNamePart(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool DataFileKind::IsExported(const QString &path)
{
    return extensionOf(path) == ExportedSuffix;
}

QString DataFileKind::KindExtension(const QString &path)
{
    const QString extension = extensionOf(path);
    if (extension != ExportedSuffix)
        return extension;
    const QString name = FileNamePart(path);
    // The last eight characters are read as a dot, three letters and ".xml": "a.dda.xml" has nine,
    // so four are taken from position 1. Shorter names give an empty string, which KindOf turns
    // into -1.
    return name.size() >= 8 ? name.mid(name.size() - 8, 4).toUpper() : QString();
}

int DataFileKind::KindOf(const QList<DataFileKind> &kinds, const QString &path)
{
    const QString extension = KindExtension(path);
    // Without the test for empty, a kind with a blank extension would claim files that have none.
    return extension.isEmpty() ? -1 : FindByExtension(kinds, extension);
}

bool DataFileKind::IsOfKind(const QList<DataFileKind> &kinds, const QString &path)
{
    return KindOf(kinds, path) >= 0;
}
