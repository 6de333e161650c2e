#pragma once
#include "DialogScript.h"
#include "TestFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// The texts of the message boxes among the requests, in order.
QStringList messages(const DialogScript &script);

// Records the documents handed to the desktop instead of opening them, and
// stands in for the desktop's table of programs.
class OpenedDocuments {
public:
    OpenedDocuments();
    ~OpenedDocuments();
    QStringList paths;
    // Whether the desktop has a program for the files of a type (suffix).
    QStringList unassociated;
};

// A throw-away installation kelvo/{bin,config,help,data,update} with the
// shipped form kinds and the shipped config.ini.
class OptionsInstallation {
public:
    OptionsInstallation();
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString help() const { return root() + QStringLiteral("help/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString executable() const { return bin() + QStringLiteral("Kelvo"); }
    QString configIni() const { return config() + QStringLiteral("config.ini"); }
    QString kelvoIni() const { return bin() + QStringLiteral("Kelvo.ini"); }

private:
    QTemporaryDir m_dir;
};
