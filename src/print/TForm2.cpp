/*
 * Runs a whole print job from the window's constructor. FormCreate reads the hand-off file, passes
 * the report projects to TMyPrint and then loads the data file, which starts the print.
 * ErrorGuard::run encloses these steps, and its result becomes m_finished.
 */
#include "TForm2.h"
#include "ErrorGuard.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "TMyPrint.h"
#include <QDir>
#include <QLabel>

TForm2::TForm2(const QString &workingFolder, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("广告审查申请表打印输出"));
    setFixedSize(231, 41);
    Label1 = new QLabel(QStringLiteral("打印系统正在运行！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 231, 41);
    Label1->setAlignment(Qt::AlignCenter);
    // Must be set before FormCreate, which passes it on and prints before it returns.
    m_pdfOutput = qEnvironmentVariable("KELVO_PRINT_PDF");
    FormCreate(workingFolder);
}

// Defined here because the unique_ptr members need the complete IniFile and TMyPrint, which the
// header only declares.
TForm2::~TForm2() = default;

void TForm2::FormCreate(const QString &workingFolder)
{
    m_finished = ErrorGuard::run([this, &workingFolder] {
        readHandOff(workingFolder);
        MyPrint = std::make_unique<TMyPrint>(this);
        MyPrint->setPdfOutput(m_pdfOutput);
        // Projects go in before LoadData, since LoadData looks up the project and prints at once.
        for (auto it = Projects.cbegin(); it != Projects.cend(); ++it) {
            if (!it.value().isEmpty())
                MyPrint->SetProject(it.key(), it.value());
        }
        if (!DataFile.isEmpty())
            MyPrint->LoadData(DataFile);
    });
}

bool TForm2::pdfWritten() const
{
    // MyPrint is still null when reading the hand-off file threw.
    return MyPrint && MyPrint->pdfWritten();
}

void TForm2::readHandOff(const QString &workingFolder)
{
    const QDir folder(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    // A read-only installation hands off through the user's folder.
    m_handOff = std::make_unique<IniFile>(FilePlaces::current().programFile(folder.filePath(QStringLiteral("KelvoPrt.ini"))));
    DataFile = m_handOff->readString(QStringLiteral("prtfile"), QStringLiteral("path"));
    const QString section = QStringLiteral("ravepath");
    // Lower-cased keys make "ABC" and "abc" one entry, where the later one read wins.
    for (const QString &extension : m_handOff->readSection(section))
        Projects.insert(extension.toLower(), m_handOff->readString(section, extension));
}
