/*
 * Makes a form check for a kind the first time it is asked for and keeps it under the kind's
 * number. checkFile finds the kind from the path, loads the template's data, reads the file's
 * values into it and then goes the same way as checkData.
 */
#include "TWholeFormCheck.h"

#include "DataFile.h"
#include "LoadView.h"
#include "TFormData.h"
#include "TPrintOverflow.h"

#include <QFileInfo>

// Only a reference to the list is kept, so the caller's list must outlive this object.
TWholeFormCheck::TWholeFormCheck(const QList<DataFileKind> &kinds) : m_kinds(kinds)
{
}

TWholeFormCheck::~TWholeFormCheck() = default;

const TFormCheck *TWholeFormCheck::check(int kind)
{
    if (kind < 0 || kind >= m_kinds.size())
        return nullptr;
    // The entry is stored last, so a template that throws leaves none behind and the next call
    // tries again.
    if (!m_checks.contains(kind)) {
        const QString templatePath = m_kinds.at(kind).TemplatePath;
        auto check = std::make_shared<TFormCheck>(ReadTemplateControls(templatePath));
        auto overflow = std::make_shared<TPrintOverflow>(QFileInfo(templatePath).path() + QLatin1Char('/'));
        // The function shares ownership of overflow, which keeps it alive for as long as the check
        // holds its notes.
        check->setNotes([overflow](const TFormData &data) { return overflow->notes(data); });
        m_checks.insert(kind, check);
    }
    return m_checks.value(kind).get();
}

QList<TFormProblem> TWholeFormCheck::checkData(int kind, const TFormData &data)
{
    const TFormCheck *formCheck = check(kind);
    return formCheck ? formCheck->run(data) : QList<TFormProblem>();
}

QList<TFormProblem> TWholeFormCheck::checkFile(const QString &path)
{
    const int kind = DataFileKind::KindOf(m_kinds, path);
    if (kind < 0)
        return {};
    const QString templatePath = m_kinds.at(kind).TemplatePath;
    TFormData data;
    LoadFormData(templatePath, data);
    ReadDataFile(QFileInfo(templatePath).path() + QStringLiteral("/dataprint.ini"), path, data);
    return checkData(kind, data);
}

QString TWholeFormCheck::continueQuestion(int errors)
{
    return QStringLiteral("数据中有 %1 处问题，仍要继续吗？").arg(errors);
}
