#pragma once
#include "TestFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away bin folder with send.ini and the viewer program, and data
// files with their pictures beside it.
class SubmitFolder {
public:
    SubmitFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString bin() const { return path(QStringLiteral("bin")); }
    QString data() const { return path(QStringLiteral("data")); }

    // Writes bin/send.ini from "section/key=value" entries.
    void writeSendIni(const QStringList &entries) const;
    // A picture of some bytes in the data folder.
    QString writePicture(const QString &name, const QByteArray &bytes = QByteArray("JPEGDATA")) const;
    // A data file naming the picture, with the certificate entries given.
    QString writeDataFile(const QString &name, const QString &picture,
                          const QStringList &certificates = {QStringLiteral("营业执照")}) const;

private:
    QTemporaryDir m_dir;
};
