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
};
