#pragma once
#include <QString>
#include <QTemporaryDir>

// A throw-away copy of the staged installation kelvo/{bin,config,help,data,
// update}: the programs, the shipped form kinds, config.ini, the help and the
// samples, under a temporary folder of its own, beside a private home for the
// programs started from it. The programs are hard links where the file
// system allows (each start finds its installation from its own path).
class InstallationTree {
public:
    InstallationTree();

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString help() const { return root() + QStringLiteral("help/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString update() const { return root() + QStringLiteral("update/"); }
    QString program(const QString &name) const { return bin() + name; }
    // HOME of the programs started from this tree; its runtime/ folder is
    // their XDG_RUNTIME_DIR.
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
