/*
 * Builds the sample data file as an XML tree under a Session root. write() walks the controls, has
 * valueOf() turn each mapped one into text, sets that text at the control's element path and
 * appends CheckDigit at the end. valueOf() and stamp() keep no state, so the preview parameters
 * can call them too and get matching values.
 */
#include "SampleDataWriter.h"

#include "ElementPath.h"
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QRandomGenerator>

namespace {

const QString kDateFormat = QStringLiteral("yyyy/M/d");
const QString kTimeFormat = QStringLiteral("H:mm:ss");

} // namespace

QString SampleDataWriter::valueOf(const FormControl &c, const QString &picturePath)
{
    // A ticked box stores its default value as its text, an unticked one stores nothing.
    if (c.type == QLatin1String("checkbox"))
        return c.sample == QLatin1String("1") ? c.defaultValue : QString();
    if (c.type == QLatin1String("selpic"))
        return c.sample.isEmpty() ? QString() : picturePath;
    if (c.type == QLatin1String("datetimepicker")) {
        // A sample of "2024-03-05" becomes "2024/3/5"; one that is not an ISO date gives an empty
        // value.
        const QDate d = QDate::fromString(c.sample, Qt::ISODate);
        return d.isValid() ? d.toString(kDateFormat) : QString();
    }
    if (c.type == QLatin1String("memo")) {
        QString t = c.sample;
        // Line ends are first reduced to LF, so that a CRLF already present does not turn into CR
        // CR LF in the next step.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    if (c.type == QLatin1String("edit") || c.type == QLatin1String("combobox")) {
        const QString value = c.sample.isEmpty() ? c.defaultValue : c.sample;
        // The stored value always begins with the field's fixed prefix.
        return value.startsWith(c.prefix) ? value : c.prefix + value;
    }
    return QString();
}

QString SampleDataWriter::stamp(const QDateTime &savedAt)
{
    // Seeded from the save time, so equal times give equal digits; the cast keeps the low 32 bits
    // of the milliseconds.
    QRandomGenerator random(quint32(savedAt.toMSecsSinceEpoch()));
    QString digits;
    for (int i = 0; i < 6; ++i)
        digits += QChar(QLatin1Char('0' + random.bounded(9)));
    return savedAt.date().toString(kDateFormat) + QLatin1Char(' ') + savedAt.time().toString(kTimeFormat) + QStringLiteral(" [")
        + digits + QLatin1Char(']');
}

void SampleDataWriter::write(const FormKind &kind, const QString &path, const QString &picturePath, const QDateTime &savedAt)
{
    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    XmlElement root = doc.root();
    for (const FormControl &c : kind.controls) {
        if (c.tag <= 100 || c.element.isEmpty())
            continue;
        ElementPath::SetNodeText(root, ElementPath::SplitPath(c.element), valueOf(c, picturePath));
    }
    XmlElement checkDigit = root.appendChild(QStringLiteral("CheckDigit"));
    // The encoded bytes need not be valid XML text, so they are stored as Base64.
    checkDigit.setText(QString::fromLatin1(TextCodec::encode(stamp(savedAt)).toBase64()));
    doc.save(path);
}
