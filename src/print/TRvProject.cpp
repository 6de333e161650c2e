#include "TRvProject.h"
#include "KelvoError.h"
#include "TRvSystem.h"
#include "PlatformFiles.h"
#include <QDir>
#include <QFileInfo>

TRvProject::TRvProject(QObject *parent) : QObject(parent) {}

TRvProject::~TRvProject() = default;

void TRvProject::setProjectFile(const QString &path)
{
    // Setting the same path again keeps the project open and its parameters in place.
    if (path != m_projectFile)
        Close();
    m_projectFile = path;
}

void TRvProject::Open()
{
    if (m_project)
        return;
    if (m_projectFile.isEmpty())
        throw KelvoError(QStringLiteral("没有指定报表项目文件，无法打开报表。"));
    const QFileInfo info(m_projectFile);
    if (!info.isFile())
        throw KelvoError(QStringLiteral("报表项目文件不存在：%1").arg(PlatformFiles::displayPath(info.absoluteFilePath())));
    m_project = std::make_unique<ReportProject>(ReportProject::load(m_projectFile));
}

void TRvProject::Close()
{
    m_project.reset();
    m_parameters.clear();
}

void TRvProject::SetParam(const QString &name, const QString &value)
{
    // Scanned one by one to match without regard to case; the name keeps the spelling it was first
    // set with.
    for (auto it = m_parameters.begin(); it != m_parameters.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    m_parameters.insert(name, value);
}

QString TRvProject::GetParam(const QString &name) const
{
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}

void TRvProject::Execute()
{
    // The engine is held by a QPointer, which also turns null once the engine is destroyed.
    if (!m_engine)
        throw KelvoError(QStringLiteral("报表项目没有关联报表系统。"));
    Open();
    m_engine->execute(*m_project, m_parameters);
}
