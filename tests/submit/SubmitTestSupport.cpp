/*
 * Lays out a throw-away folder tree on disk for the submission tests: the constructor makes the
 * two subfolders and links the built programs into the first, then the write methods fill in
 * settings, pictures and data files.
 */
#include "SubmitTestSupport.h"

#include "IniFile.h"
#include "TextCodec.h"
#include "THttpGet.h"

#include <QDir>
#include <QFile>

SubmitFolder::SubmitFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QFile::link(QStringLiteral(KELVO_WEB_PROGRAM), bin() + QStringLiteral("/KelvoWeb"));
    QFile::link(QStringLiteral(KELVO_HTTP_PLUGIN), THttpGet::PluginPath(bin()));
}

void SubmitFolder::writeSendIni(const QStringList &entries) const
{
    IniFile ini(bin() + QStringLiteral("/send.ini"));
    for (const QString &entry : entries) {
        // For "email/count=3" the slash is at 5 and the equals sign at 11, giving section "email",
        // key "count" and value "3". An entry needs the slash before the equals sign; nothing
        // after the sign means an empty value.
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        ini.writeString(entry.left(slash), entry.mid(slash + 1, equals - slash - 1), entry.mid(equals + 1));
    }
}

QString SubmitFolder::writePicture(const QString &name, const QByteArray &bytes) const
{
    const QString file = data() + QLatin1Char('/') + name;
    writeFile(file, bytes);
    return file;
}

QString SubmitFolder::writeDataFile(const QString &name, const QString &picture, const QStringList &certificates) const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Session><AdvInfo><Code>中文 编号</Code>"
                                 "<AdvPic>%1</AdvPic></AdvInfo><DocInfo>")
                      .arg(picture.toHtmlEscaped());
    // Numbering starts at 1, and an empty certificate still gets its element, so tests can leave
    // gaps in the list.
    for (int i = 0; i < certificates.size(); ++i)
        xml += QStringLiteral("<file%1>%2</file%1>").arg(i + 1).arg(certificates.at(i));
    xml += QStringLiteral("</DocInfo><CheckDigit>Zg==</CheckDigit></Session>\n");
    const QString file = data() + QLatin1Char('/') + name;
    writeFile(file, TextCodec::encode(xml));
    return file;
}
