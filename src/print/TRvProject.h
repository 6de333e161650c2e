#pragma once
#include "ReportProject.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "TRvSystem.h"

// The report engine's project object: one project file, opened, given its
// parameters by name and executed on the report system.
class TRvProject : public QObject {
    Q_OBJECT
public:
    explicit TRvProject(QObject *parent = nullptr);
    ~TRvProject() override;

    void setEngine(TRvSystem *engine) { m_engine = engine; }
    TRvSystem *engine() const { return m_engine; }

    QString projectFile() const { return m_projectFile; }
    // Closes an open project of another file.
    void setProjectFile(const QString &path);

    // Throws KelvoError naming the file when it is missing or unreadable.
    void Open();
    bool isOpen() const { return m_project != nullptr; }
    void Close();

    // A name set again keeps one parameter; names match without regard to case.
    void SetParam(const QString &name, const QString &value);
    QString GetParam(const QString &name) const;
    const ReportParameters &parameters() const { return m_parameters; }

    // Runs the project's report on the engine; opens the project first when needed.
    void Execute();

    const ReportProject *project() const { return m_project.get(); }

private:
    QPointer<TRvSystem> m_engine;
    QString m_projectFile;
    std::unique_ptr<ReportProject> m_project;
    ReportParameters m_parameters;
};
