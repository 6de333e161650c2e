#pragma once
#include <QString>

// Copying a folder with everything below it.
class FolderCopy {
public:
    // Folders are made as needed; a file that exists already is left as it
    // is. False when a folder or file could not be made.
    static bool copyTree(const QString &from, const QString &to);
};
