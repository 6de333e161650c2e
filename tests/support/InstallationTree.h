#pragma once
#include <QString>
#include <QTemporaryDir>

#include "TestFiles.h"

// A throw-away installation tree <tmp>/kelvo/{bin,config,help,data,update}
// under a temporary folder of its own, beside a private home for the
// programs started from it. Programs copied in are hard links where the file
// system allows (each start finds its installation from its own path); what
// is copied in otherwise is copied.
class InstallationTree {
public:
    enum Layout {
        // The whole staged installation: the programs, the shipped form
        // kinds, config.ini, the help and the samples.
        Staged,
        // Nothing but the empty bin/ and config/ folders.
        Empty,
        // The empty bin/, config/, help/, data/ and update/ folders and a
        // stand-in (empty) program file bin/Kelvo to start the window from.
        Folders,
        // Folders, with the shipped form kinds as staged and config.ini as
        // shipped.
        Shipped,
    };

    explicit InstallationTree(Layout layout = Staged);

    bool isValid() const { return m_valid; }
    // The temporary folder that holds kelvo/ and home/.
    QString folder() const { return m_dir.path(); }
    QString root() const { return m_dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString help() const { return root() + QStringLiteral("help/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString update() const { return root() + QStringLiteral("update/"); }
    QString program(const QString &name) const { return bin() + name; }
    QString executable() const { return program(QStringLiteral("Kelvo")); }
    QString kelvoIni() const { return bin() + QStringLiteral("Kelvo.ini"); }
    QString log() const { return bin() + QStringLiteral("Kelvo.log"); }
    QString configIni() const { return config() + QStringLiteral("config.ini"); }
    // HOME of the programs started from this tree; its runtime/ folder is
    // their XDG_RUNTIME_DIR.
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }

    // Copies everything below folder into the tree (folder's a/b to kelvo/a/b).
    void copyIn(const QString &folder) const;
    // The staged installation's file or folder at relative ("config/dda"),
    // to the same place in the tree.
    void copyStaged(const QString &relative) const;
    // config/config.ini as shipped and writable (the staged one keeps what a
    // user of the build entered).
    void useShippedConfig() const;
    // config/config.ini from the file at path.
    void useConfigFile(const QString &path) const;
#ifdef KELVO_FIXTURES
    // config/config.ini from a fixture of the area.
    void useConfig(const QString &fixtureName) const { useConfigFile(fixture(fixtureName)); }
#endif
    // The built program at builtPath into bin/, under its own name.
    void installProgram(const QString &builtPath) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
