#pragma once
#include <QString>
#include <QStringList>

// What the main window is started with: where the program lies and the
// command-line arguments after the program name.
struct TStartup {
    QString executablePath;
    QStringList arguments;
    // The window shrinks to its centre while it closes; tests turn it off.
    bool animateClose = true;

    static TStartup FromApplication();

    // The executable's path with its extension replaced (".ini", ".log").
    QString BesideExecutable(const QString &extension) const;
    // The one argument naming an existing file (made absolute), else "".
    QString CommandLineFile() const;
};
