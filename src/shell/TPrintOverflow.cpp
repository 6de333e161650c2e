/*
 * Works out which fields of a document run over onto continuation sheets. The constructor loads
 * the report and joins the map's two sections into a table from report parameter to field number.
 * notes() then fills the parameters from the document, has the report laid out and turns each
 * continuation into a sentence.
 */
#include "TPrintOverflow.h"

#include "IniFile.h"
#include "KelvoError.h"
#include "ReportLayout.h"
#include "ReportProjectFile.h"
#include "TFormData.h"

#include <QFileInfo>

TPrintOverflow::TPrintOverflow(const QString &kindFolder)
{
    const QString rave = kindFolder + QStringLiteral("rave.rav");
    const QString map = kindFolder + QStringLiteral("dataprint.ini");
    if (!QFileInfo(rave).isFile() || !QFileInfo(map).isFile())
        return;
    try {
        m_project = ReportProjectFile::read(rave);
        const IniFile ini(map);
        // The element name links the sections: with 12=Name under "data" and p1=Name under
        // "print", parameter p1 gets field 12. Keys that are not numbers are skipped.
        QHash<QString, int> fieldOfElement;
        for (const QString &key : ini.readSection(QStringLiteral("data"))) {
            bool ok = false;
            const int tag = key.toInt(&ok);
            if (ok)
                fieldOfElement.insert(ini.readString(QStringLiteral("data"), key).trimmed(), tag);
        }
        for (const QString &param : ini.readSection(QStringLiteral("print"))) {
            const QString element = ini.readString(QStringLiteral("print"), param).trimmed();
            if (fieldOfElement.contains(element))
                m_fieldOfParameter.insert(param, fieldOfElement.value(element));
        }
        // Set last, so an error halfway leaves the object unusable and notes() empty.
        m_usable = true;
    } catch (const KelvoError &) {
        // A kind whose report cannot be read prints nothing either; the
        // print command says so itself.
    }
}

QHash<int, QString> TPrintOverflow::notes(const TFormData &data) const
{
    QHash<int, QString> notes;
    if (!m_usable)
        return notes;
    ReportParameters parameters;
    for (auto it = m_fieldOfParameter.cbegin(); it != m_fieldOfParameter.cend(); ++it)
        parameters.insert(it.key(), data.value(it.value()));
    const ReportLayout layout = ReportLayout::prepare(m_project, parameters);
    for (const ReportLayout::Continuation &c : layout.continuations()) {
        // value() gives 0 for a parameter outside the table, which has no field to note.
        const int tag = m_fieldOfParameter.value(c.param);
        if (tag == 0)
            continue;
        // The last sheet is counted in: firstSheet 2 with 3 sheets reads 2 to 4.
        const QString sheets = c.sheets > 1 ? QStringLiteral("附页 %1 至 %2").arg(c.firstSheet).arg(c.firstSheet + c.sheets - 1)
                                            : QStringLiteral("附页 %1").arg(c.firstSheet);
        notes.insert(tag, QStringLiteral("打印时此项内容在方框中放不下，其余部分将印在%1上。").arg(sheets));
    }
    return notes;
}
