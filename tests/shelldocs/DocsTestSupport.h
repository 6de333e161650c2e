#pragma once
#include "DialogScript.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A throw-away installation tree kelvo/{bin,config,help,data,update} with the
// fixture kinds, under its own temporary folder.
class TestInstallation {
public:
    TestInstallation();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const;          // …/kelvo/
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString executable() const { return bin() + QStringLiteral("Kelvo"); }
    // Writes a small data file of the fixture's ".dda" kind.
    QString writeDataFile(const QString &name, const QString &advName,
                          const QString &picture = QString()) const;
    // A fake print program that records its working folder and arguments in
    // bin/launch.txt.
    void installFakePrinter() const;

private:
    QTemporaryDir m_dir;
};
