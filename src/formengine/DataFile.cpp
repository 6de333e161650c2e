/*
 * Turns form fields into a Session document and back, with TFieldMap giving the steps to the
 * element of a field number. WriteDataFile and DataFileBytes share one builder, which ends with a
 * fresh stamp, so two calls can give different bytes for the same data. ReadDataFile gathers the
 * values before it changes the form, and for a file with the extension xml it falls back on
 * DocInfo for certificate titles. MakeSubmitCopy makes such a file from a data file and rebuilds
 * its DocInfo.
 */
#include "DataFile.h"
#include "PlatformFiles.h"

#include "AtomicFile.h"
#include "CertificateTitles.h"
#include "DateText.h"
#include "Dialogs.h"
#include "ElementPath.h"
#include "KelvoError.h"
#include "TFieldMap.h"
#include "TFormData.h"
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// An element that cannot be read or written is named with its data file.
KelvoError inDataFile(const QString &fileName, const KelvoError &error)
{
    return KelvoError(QStringLiteral("数据文件“%1”：%2")
                          .arg(PlatformFiles::displayPath(QFileInfo(fileName).absoluteFilePath()), error.message()));
}

bool isCertificatePath(const QString &path)
{
    // Searching from index 1 requires something ahead of "_FILE": "Scan_File" counts, "_File"
    // alone does not, and no match gives -1.
    return path.toUpper().indexOf(QLatin1String("_FILE"), 1) >= 1;
}

bool isSubmissionCopy(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toUpper() == QLatin1String("XML");
}

QString saveStamp()
{
    return QString::fromLatin1(TextCodec::encode(SaveStampText()).toBase64());
}

void rebuildDocInfo(const QString &copy)
{
    XmlDocument document = XmlDocument::load(copy);
    XmlElement root = document.root();
    XmlElement docInfo = root.firstChild(QStringLiteral("DocInfo"));
    QStringList titles;
    if (!docInfo.isNull()) {
        for (const XmlElement &entry : docInfo.children()) {
            const QString text = entry.text();
            if (!isBlank(text))
                titles.append(text);
        }
        // Frees the entries too, so their texts have to be in titles by now.
        docInfo.remove();
    }
    // Goes to the end of the root, and is created even when there are no titles.
    XmlElement rows = root.appendChild(QStringLiteral("DocInfo"));
    // Numbers count the titles kept: old entries "A", blank and "B" become Row 1, CertificateTitle
    // A, Row 2, CertificateTitle B, all siblings in that order.
    for (int i = 0; i < titles.size(); ++i) {
        rows.appendChild(QStringLiteral("Row")).setText(QString::number(i + 1));
        rows.appendChild(QStringLiteral("CertificateTitle")).setText(titles.at(i));
    }
    document.save(copy);
}

} // namespace

QString SaveStampText()
{
    // One reading of the clock serves both date and time, so the two cannot fall on different
    // sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    QString digits;
    for (int i = 0; i < 6; ++i)
        digits += QChar(QLatin1Char('0').unicode() + QRandomGenerator::global()->bounded(9));
    return DateText::toText(now.date()) + QLatin1Char(' ') + DateText::longTimeText(now.time())
        + QStringLiteral(" [") + digits + QLatin1Char(']');
}

namespace {

XmlDocument buildDataFile(const QString &iniPath, const QString &fileName, const TFormData &data)
{
    XmlDocument document = XmlDocument::create(QStringLiteral("Session"));
    XmlElement root = document.root();
    TFieldMap map(iniPath);
    for (int tag : data.fields()) {
        if (tag <= 100)
            continue;
        const QStringList &steps = map.steps(tag);
        if (steps.isEmpty())
            continue;
        try {
            ElementPath::SetNodeText(root, steps, data.value(tag));
        } catch (const KelvoError &e) {
            throw inDataFile(fileName, e);
        }
    }
    root.appendChild(QStringLiteral("CheckDigit")).setText(saveStamp());
    return document;
}

} // namespace

void WriteDataFile(const QString &iniPath, const QString &fileName, const TFormData &data)
{
    buildDataFile(iniPath, fileName, data).save(fileName);
}

QByteArray DataFileBytes(const QString &iniPath, const QString &fileName, const TFormData &data)
{
    return buildDataFile(iniPath, fileName, data).toBytes();
}

QList<int> ReadDataFile(const QString &iniPath, const QString &fileName, TFormData &data)
{
    const XmlDocument document = XmlDocument::load(fileName);
    const XmlElement root = document.root();
    TFieldMap map(iniPath);
    const bool copy = isSubmissionCopy(fileName);
    const XmlElement docInfo = root.firstChild(QStringLiteral("DocInfo"));

    TCertificateTitles titles = data.certificates();
    QList<int> read;
    QStringList values;
    for (int tag : data.fields()) {
        if (tag <= 100)
            continue;
        const QStringList &steps = map.steps(tag);
        if (steps.isEmpty())
            continue;
        map.checkElementNames(tag);
        QString value;
        try {
            value = ElementPath::GetNodeText(root, steps);
        } catch (const KelvoError &e) {
            throw inDataFile(fileName, e);
        }
        // A title from DocInfo fills in only where the element itself gave nothing.
        if (value.isEmpty() && copy) {
            const QString path = map.path(tag);
            if (isCertificatePath(path))
                value = FindCertificateTitle(docInfo, path, titles);
        }
        read.append(tag);
        values.append(value);
    }
    // Reached only when no field threw, so a failed read sets no value. Empty values are set as
    // well and replace earlier ones; both lists grew together and match by index.
    for (int i = 0; i < read.size(); ++i)
        data.setValue(read.at(i), values.at(i));
    data.setCertificates(titles);
    return read;
}

QString FindCertificateTitle(const XmlElement &docInfo, const QString &path, TCertificateTitles &titles)
{
    return titles.find(docInfo, path);
}

QString GetPictureFile(const QString &dataFile)
{
    if (!QFileInfo::exists(dataFile)) {
        Dialogs::message(dataFile + QStringLiteral("\r\n文件不存在！"));
        return QString();
    }
    const XmlDocument document = XmlDocument::load(dataFile);
    // Only a failed path lookup gives an empty result; a file that cannot be loaded still throws,
    // since load stands outside the try.
    try {
        return ElementPath::GetNodeText(
            document.root(), {QStringLiteral("Session"), QStringLiteral("AdvInfo"), QStringLiteral("AdvPic")});
    } catch (const KelvoError &) {
        return QString();
    }
}

QString MakeSubmitCopy(const QString &dataFile)
{
    const QString copy = dataFile + QStringLiteral(".xml");
    if (QFileInfo::exists(copy)) {
        // An earlier copy that was made read-only is still ours to replace;
        // Windows removes no read-only file.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
        if (!QFile::remove(copy))
            return QString();
    }
    if (!AtomicFile::tryCopy(dataFile, copy))
        return QString();
    // A copy with its old DocInfo must not stay behind, so a failure deletes it and throws one
    // general message. An empty return means instead that the earlier copy could not be removed or
    // the new one not made.
    try {
        rebuildDocInfo(copy);
    } catch (const KelvoError &) {
        QFile::remove(copy);
        throw KelvoError(QStringLiteral("文件数据不合法，请检查输入数据是否正确！"));
    }
    return copy;
}
