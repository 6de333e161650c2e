#pragma once
#include "IniFile.h"

#include <QString>
#include <QStringList>

// The submission address book send.ini beside the main program: the Web
// addresses with their request parts, and the e-mail addresses. Read only.
class TSendBook {
public:
    explicit TSendBook(const QString &binPath);

    static QString FileName() { return QStringLiteral("send.ini"); }
    const QString &Path() const { return m_ini.path(); }

    // The request parts of one kind of data file.
    struct WebParts {
        QString test;     // connection test
        QString upload;   // data upload; the encoded data follow it
        QString picture;  // picture page; the record identifier follows it
    };

    // The non-empty "host1" … "host<count>" of [web], in order.
    QStringList WebHosts() const;
    // The non-empty "email1" … "email<count>" of [email], in order.
    QStringList EMails() const;
    // By the data file's extension, compared exactly: ".dda" and ".dma" have
    // parts of their own, any other extension has none.
    WebParts PartsFor(const QString &dataFile) const;
    // "picext", ".jpg" by default.
    QString PictureExtension() const;
    // "updatedext", ".xml" by default.
    QString UpdatedExtension() const;
    // "testenabled": an installation whose authority runs the server lets the
    // connection test, and so the upload, run. Off by default.
    bool TestEnabled() const;

private:
    QStringList NumberedList(const QString &section, const QString &prefix) const;

    IniFile m_ini;
};
