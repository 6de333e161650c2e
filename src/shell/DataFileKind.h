#pragma once
#include <QList>
#include <QString>

// One configured kind of data file; its position in the list is its kind number.
struct DataFileKind {
    QString MenuCaption;
    QString TemplatePath;
    QString Extension;
    QString DialogFilter;

    static DataFileKind Make(const QString &menuCaption, const QString &templatePath,
                             const QString &extension);
    // "<caption>文件 (*<ext>)|*<ext>|<caption>导出文件 (*<ext>.xml)|*<ext>.xml|"
    static QString MakeDialogFilter(const QString &menuCaption, const QString &extension);

    // The kinds of [sorter] "count" and the sections "sorter1" … of config.ini,
    // in configuration order. A missing or unreadable file gives no kinds.
    static QList<DataFileKind> LoadList(const QString &configIniPath, const QString &configPath);

    // Kind number of the first kind with that extension (case ignored), or -1.
    static int FindByExtension(const QList<DataFileKind> &kinds, const QString &extension);

    // --- Rules on data-file paths ------------------------------------------
    // What follows the last separator ("/" or "\\").
    static QString FileNamePart(const QString &path);
    // The file name's extension, upper-cased; for an exported file (".xml")
    // the four characters before it: "a.dda.xml" gives ".DDA".
    static QString KindExtension(const QString &path);
    // A submission copy: the file name ends with ".xml", letter case ignored.
    static bool IsExported(const QString &path);
    // A data file or exported file of one of the kinds.
    static bool IsOfKind(const QList<DataFileKind> &kinds, const QString &path);
    // Kind number of a data file or exported file, or -1.
    static int KindOf(const QList<DataFileKind> &kinds, const QString &path);
};
