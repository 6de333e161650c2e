#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting programs and opening documents through the platform; never through
// a shell command line.
class ShellRun {
public:
    // Starts a program detached with an argument list and working folder.
    // False when it could not be started (the shell's "32 or less").
    static bool startProgram(const QString &program, const QStringList &arguments,
                             const QString &workingFolder);
    // Opens a document with the program the desktop associates with it.
    // False when the file is missing or nothing could open it.
    static bool openDocument(const QString &path);
    // Opens a compiled help file in the system's help viewer, else as any
    // document.
    static bool openHelpFile(const QString &path);

    // True when the desktop names a program for the document's type, or
    // cannot tell (Windows: the shell decides when it opens).
    static bool hasAssociatedProgram(const QString &path);

    // Tests record the documents handed to the desktop instead of opening
    // them, and say which types have a program; an empty function restores
    // the desktop.
    using DocumentOpener = std::function<bool(const QString &path)>;
    static void setDocumentOpener(DocumentOpener opener);
    using AssociationLookup = std::function<bool(const QString &path)>;
    static void setAssociationLookup(AssociationLookup lookup);
};
