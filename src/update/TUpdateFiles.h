#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <future>

// Installing the files of one unpacked archive by its "UpdateList.ini"
// (lines "source=destination": a file of the unpack folder, a path below the
// installation root), and clearing the work folders.
class TUpdateFiles {
public:
    static constexpr int MaxDestination = 200;
    // As many as an archive may hold files.
    static constexpr qint64 MaxLines = 10000;

    struct Pair {
        QString source;
        QString destination;
    };
    // Split at the first "="; the destination is cut to 200 characters. A
    // line without "=" gives an empty source and the whole line.
    static Pair SplitPair(const QString &line);

    // Deletes every file directly inside folder, read-only ones too; folders
    // are not touched, and a file that cannot be deleted is left behind.
    static void ClearFolder(const QString &folder);
    // The same, as far as anyone listing the folder's files after the
    // future is ready can tell; until then its files are only renamed out
    // of the way (hidden names beginning ".cleared."), so that new files of
    // the same names can be written at once, and deleting them (freeing a
    // large file takes a while) goes on on a thread of its own.
    static std::future<void> ClearFolderInBackground(const QString &folder);

    // The modes of the tree's files: 0644, 0755 for a program.
    static QFile::Permissions NormalPermissions(bool program);
    static bool IsProgram(const QFile::Permissions &permissions);

    struct Outcome {
        bool tooLong = false; // the list has more lines than an archive may hold files: nothing was installed
        QStringList refused;  // lines naming a path outside their folder: nothing was installed
        QStringList failed;   // destinations that could not be replaced
        int installed = 0;
        bool succeeded() const { return !tooLong && refused.isEmpty() && failed.isEmpty(); }
    };
    // Installs what unpackFolder + "UpdateList.ini" lists, at most maxLines
    // lines (a longer list installs nothing). Every line is
    // checked first, and one that leads outside the unpack folder or the
    // root makes the whole list refused. Lines without "=" change nothing;
    // a line whose source is missing leaves its destination as it was and
    // counts as failed. A source's last use moves it into place. Throws KelvoError when "UpdateList.ini" cannot be read.
    static Outcome CopyUpdateFiles(const QString &unpackFolder, const QString &root, qint64 maxLines = MaxLines);

    // Replaces destination by source without ever leaving it missing: the
    // new content is written beside it and renamed into place. It gets the
    // tree's normal modes, those of a program when the file it replaces or
    // the source is executable. Folders are not created. False with the reason when destination is unchanged.
    static bool InstallFile(const QString &source, const QString &destination, QString *reason);
    // The same for a source that is not needed afterwards: on the same disk
    // it is renamed into place itself (after it reached the disk), else copied.
    static bool MoveFile(const QString &source, const QString &destination, QString *reason);

    static QString ListFileName() { return QStringLiteral("UpdateList.ini"); }
};
