#pragma once
#include "TMimeDecoder.h"
#include "TParamList.h"
#include "XmlDocument.h"
#include <QHash>
#include <QString>
#include <memory>

class QWidget;
struct TPrintKind;
class TRvProject;
class TRvSystem;

// The print driver of KelvoPrt: loads one data file, fills the parameters
// of its kind's report from the kind's mapping and runs the report.
class TMyPrint {
public:
    // owner: the window the engine's windows belong to (may be null).
    explicit TMyPrint(QWidget *owner);
    ~TMyPrint();
    TMyPrint(const TMyPrint &) = delete;
    TMyPrint &operator=(const TMyPrint &) = delete;

    // The report project of the kind whose data files end in ".<extension>",
    // as the hand-off file's [ravepath] names it ("dda", "dma").
    void SetProject(const QString &extension, const QString &path);
    QString project(const QString &extension) const;

    // Loads the data file and prints it with the project of its kind; an
    // error of the XML reader or of the report escapes as KelvoError.
    void LoadData(const QString &path);
    // Runs the report of one kind for the loaded data document.
    void Print(const QString &extension);
    void BuildParameters(const QString &extension);

    // Loads a data file without printing it.
    void loadDocument(const QString &path);

    const TParamList &parameters() const { return m_params; }

    // With a file set, a print asks nothing and writes the report to that
    // PDF file (the print program's test seam). Empty: the windows as usual.
    void setPdfOutput(const QString &path) { m_pdfOutput = path; }
    // True once a print has written the PDF output.
    bool pdfWritten() const { return m_pdfWritten; }
    TRvSystem &reportSystem() { return *m_system; }
    TRvProject &reportProject() { return *m_project; }

private:
    void configureReportSystem(QWidget *owner);
    void fillFromMapping(TParamList &list, const QString &projectPath) const;
    void decodeCheckDigit(TParamList &list) const;
    static void stripPdaId(TParamList &list);
    static void addClassMarks(TParamList &list);
    static void addDrugClassMarks(TParamList &list);
    void addCertificates(TParamList &list, const TPrintKind &kind) const;
    void passParameters(const TParamList &list, const TPrintKind &kind);
    bool picturesConfirmed();
    bool charactersConfirmed();
    void nameTheOutput();

    std::unique_ptr<TRvSystem> m_system;
    std::unique_ptr<TRvProject> m_project;
    QString nodeText(const XmlElement &root, const QStringList &steps) const;

    XmlDocument m_data;
    QString m_dataPath;
    TParamList m_params;
    QHash<QString, QString> m_projects;
    QString m_pdfOutput;
    bool m_pdfWritten = false;
    TMimeDecoder m_decoder;
};
