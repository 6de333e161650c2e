#pragma once
#include "TMimeDecoder.h"
#include "TParamList.h"
#include "XmlDocument.h"
#include <QString>
#include <memory>

class QWidget;
class TRvProject;
class TRvSystem;

// The print driver of KelvoPrt: loads one data file, fills the parameters
// of its kind's report from the kind's mapping and runs the report.
class TMyPrint {
public:
    enum class Kind { Drug, Device };

    // owner: the window the engine's windows belong to (may be null).
    explicit TMyPrint(QWidget *owner);
    ~TMyPrint();
    TMyPrint(const TMyPrint &) = delete;
    TMyPrint &operator=(const TMyPrint &) = delete;

    void SetDrugProject(const QString &path) { m_drugProject = path; }
    void SetDeviceProject(const QString &path) { m_deviceProject = path; }
    QString drugProject() const { return m_drugProject; }
    QString deviceProject() const { return m_deviceProject; }

    // Loads the data file and prints it with the project of its kind; an
    // error of the XML reader or of the report escapes as KelvoError.
    void LoadData(const QString &path);
    void PrintDrug();
    void PrintDevice();
    void BuildDrugParameters();
    void BuildDeviceParameters();

    // Loads a data file without printing it.
    void loadDocument(const QString &path);

    const TParamList &drugParameters() const { return m_drugParams; }
    const TParamList &deviceParameters() const { return m_deviceParams; }
    TRvSystem &reportSystem() { return *m_system; }
    TRvProject &reportProject() { return *m_project; }

private:
    void configureReportSystem(QWidget *owner);
    void print(Kind kind);
    void buildParameters(TParamList &list, const QString &projectPath, Kind kind);
    void fillFromMapping(TParamList &list, const QString &projectPath) const;
    void decodeCheckDigit(TParamList &list) const;
    static void stripPdaId(TParamList &list);
    static void addClassMarks(TParamList &list);
    static void addDrugClassMarks(TParamList &list);
    void addCertificates(TParamList &list, Kind kind) const;
    void passParameters(const TParamList &list, Kind kind);
    bool picturesConfirmed();
    bool charactersConfirmed();
    void nameTheOutput();

    std::unique_ptr<TRvSystem> m_system;
    std::unique_ptr<TRvProject> m_project;
    QString nodeText(const XmlElement &root, const QStringList &steps) const;

    XmlDocument m_data;
    QString m_dataPath;
    TParamList m_drugParams;
    TParamList m_deviceParams;
    QString m_drugProject;
    QString m_deviceProject;
    TMimeDecoder m_decoder;
};
