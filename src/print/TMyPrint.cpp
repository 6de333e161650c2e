#include "TMyPrint.h"
#include "ProductTitle.h"
#include "Dialogs.h"
#include "ElementPath.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "ReportGlyphs.h"
#include "ReportLayout.h"
#include "TPictureCheck.h"
#include "TPrintKind.h"
#include "TRvProject.h"
#include "TRvSystem.h"
#include "PlatformFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kTick = QStringLiteral("√");
const QString kBlank = QStringLiteral(" ");

// Trims control characters and spaces at both ends, as the data files'
// writer trims; an ideographic space is text, not padding.
QString trimSpaces(const QString &text)
{
    // The two ends move towards each other and stop when they meet, so a text of blanks alone
    // gives an empty result.
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// A whole decimal number with an optional sign; anything else is a
// conversion error that stops the print.
int certificateNumber(const QString &elementName)
{
    // "file12" gives 12. The word is removed wherever it stands in the name, with its case
    // respected.
    const QString digits = trimSpaces(QString(elementName).remove(QStringLiteral("file")));
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    // After toInt, each character is checked as well: ASCII digits pass, and a sign passes in
    // first place. So "file+7" gives 7, while "file" alone leaves no digits and is an error.
    bool plain = ok && !digits.isEmpty();
    for (int i = 0; plain && i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')));
    }
    if (!plain)
        throw KelvoError(QStringLiteral("“%1”不是有效的整数值（数据文件 DocInfo 中的元素 %2）。").arg(digits, elementName));
    return n;
}

// The extension with its dot, as the file name ends: "a.b/c" has none.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

TMyPrint::TMyPrint(QWidget *owner)
    : m_system(std::make_unique<TRvSystem>()), m_project(std::make_unique<TRvProject>())
{
    configureReportSystem(owner);
    // The project merely refers to the engine. m_system is declared before m_project, so the
    // engine is destroyed after the project that uses it.
    m_project->setEngine(m_system.get());
}

// Defined here because the header just forward-declares TRvSystem and TRvProject, and unique_ptr
// needs the complete types to delete them.
TMyPrint::~TMyPrint() = default;

void TMyPrint::configureReportSystem(QWidget *owner)
{
    m_system->setOwnerWindow(owner);
    TRvOptions &options = m_system->options();
    options.titlePreview = QStringLiteral("预览");
    options.titleSetup = QStringLiteral("输出设置");
    options.titleStatus = QStringLiteral("状态");
    options.allowed = TRvOptions::Destinations(TRvOptions::Destination::Printer) | TRvOptions::Destination::Preview;
    options.statusCreating = QStringLiteral("正在创建 %p");
    options.statusPrinting = QStringLiteral("正在打印 %p");
    options.docName = QStringLiteral("报表打印机");
    options.previewMaximized = true;
}

void TMyPrint::loadDocument(const QString &path)
{
    m_data = XmlDocument::load(path);
    m_dataPath = QFileInfo(path).absoluteFilePath();
}

void TMyPrint::LoadData(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        Dialogs::message(QStringLiteral("该文件不存在！"));
        return;
    }
    loadDocument(path);
    const QString extension = extensionOf(path).mid(1);
    if (TPrintKind::find(extension))
        Print(extension);
    else
        Dialogs::message(QStringLiteral("不能打印该类型的文件！"));
}

void TMyPrint::SetProject(const QString &extension, const QString &path)
{
    m_projects.insert(extension.toLower(), path);
}

QString TMyPrint::project(const QString &extension) const
{
    return m_projects.value(extension.toLower());
}

void TMyPrint::Print(const QString &extension)
{
    const TPrintKind *kind = TPrintKind::find(extension);
    if (!kind)
        throw KelvoError(QStringLiteral("不能打印该类型的文件！"));
    m_project->setProjectFile(project(extension));
    BuildParameters(extension);
    m_project->Open();
    // The project is closed however the report ends.
    struct Closer {
        TRvProject &project;
        ~Closer() { project.Close(); }
    } closer{*m_project};
    passParameters(m_params, *kind);
    nameTheOutput();
    if (!picturesConfirmed() || !charactersConfirmed())
        return;
    if (m_pdfOutput.isEmpty()) {
        m_project->Execute();
        return;
    }
    m_system->renderToPdf(ReportLayout::prepare(*m_project->project(), m_project->parameters()), m_pdfOutput);
    m_pdfWritten = true;
}

// The job and a PDF of it carry the form's title and application number; a
// PDF goes beside the data file, under its name.
void TMyPrint::nameTheOutput()
{
    const ReportProject &project = *m_project->project();
    const QString number = project.sheetNumberParam().isEmpty()
        ? QString()
        : trimSpaces(m_project->GetParam(project.sheetNumberParam()));
    QString name = trimSpaces(project.name());
    if (!number.isEmpty())
        name = name.isEmpty() ? number : name + QLatin1Char(' ') + number;
    if (!name.isEmpty())
        m_system->options().docName = name;
    if (!m_dataPath.isEmpty()) {
        const QFileInfo data(m_dataPath);
        m_system->options().pdfSuggestion = data.dir().filePath(data.completeBaseName() + QStringLiteral(".pdf"));
    }
}

// Before anything is shown: a picture that cannot be read whole is named to
// the user, who prints without it or stops. False when the user stops.
bool TMyPrint::picturesConfirmed()
{
    const ReportProject &project = *m_project->project();
    QSet<QString> asked;
    for (int page = 0; page < project.pageCount(); ++page) {
        for (const ReportItem &item : project.items(page)) {
            if (item.kind != ReportItem::Kind::Image || asked.contains(item.param.toLower()))
                continue;
            const QString path = m_project->GetParam(item.param);
            if (path.trimmed().isEmpty())
                continue;
            const QString problem = TPictureCheck::problem(path);
            if (problem.isEmpty())
                continue;
            asked.insert(item.param.toLower());
            const QString name = item.label.isEmpty() ? item.param : item.label;
            const QString question = QStringLiteral("%1的图片无法读取：\r\n%2\r\n（%3）\r\n\r\n是否不打印该图片，继续打印？")
                                         .arg(name, PlatformFiles::displayPath(path), problem);
            if (Dialogs::question(question, productTitle(), Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
                return false;
            m_project->SetParam(item.param, QString());
        }
    }
    return true;
}

// A character that no face of the system draws would print as a blank or a
// box: the user hears of it with its field, and prints anyway or stops.
bool TMyPrint::charactersConfirmed()
{
    constexpr int kShown = 10;
    const QList<ReportGlyphs::Missing> missing = ReportGlyphs::missing(
        *m_project->project(), [this](const QString &name) { return m_project->GetParam(name); });
    if (missing.isEmpty())
        return true;
    QStringList lines;
    for (const ReportGlyphs::Missing &m : missing.mid(0, kShown))
        lines.append(QStringLiteral("%1：%2").arg(m.field, ReportGlyphs::describe(m.character)));
    if (missing.size() > kShown)
        lines.append(QStringLiteral("……共 %1 处").arg(missing.size()));
    const QString question = QStringLiteral("以下字符没有可以打印它的字体，打印出来将是空白或方框：\r\n%1\r\n\r\n是否继续打印？")
                                 .arg(lines.join(QStringLiteral("\r\n")));
    return Dialogs::question(question, productTitle(), Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

void TMyPrint::passParameters(const TParamList &list, const TPrintKind &kind)
{
    for (int i = 0; i < list.count(); ++i) {
        const QString &name = list.name(i);
        m_project->SetParam(name, list.value(name));
        // Such a report takes each line's own value after the lookup, so of
        // a name on several lines the last one wins there.
        if (kind.lastLineWins)
            m_project->SetParam(name, list.valueAt(i));
    }
}

void TMyPrint::BuildParameters(const QString &extension)
{
    const TPrintKind *kind = TPrintKind::find(extension);
    if (!kind)
        throw KelvoError(QStringLiteral("不能打印该类型的文件！"));
    TParamList &list = m_params;
    const QString projectPath = project(extension);
    if (m_data.root().isNull())
        throw KelvoError(QStringLiteral("没有载入数据文件。"));
    list.clear();
    fillFromMapping(list, projectPath);
    decodeCheckDigit(list);
    stripPdaId(list);
    addClassMarks(list);
    if (kind->drugClassMarks)
        addDrugClassMarks(list);
    addCertificates(list, *kind);
}

void TMyPrint::fillFromMapping(TParamList &list, const QString &projectPath) const
{
    // Without a project path there is no kind folder to look in.
    if (projectPath.isEmpty())
        return;
    const QString mapping = QFileInfo(projectPath).absoluteDir().filePath(QStringLiteral("dataprint.ini"));
    const IniFile ini(mapping);
    const QString section = QStringLiteral("print");
    for (const QString &key : ini.readSection(section))
        list.add(key, ini.readString(section, key));

    const XmlElement root = m_data.root();
    for (int i = 0; i < list.count(); ++i) {
        const QStringList steps = ElementPath::SplitPath(list.valueAt(i));
        const QString text = steps.isEmpty() ? QString() : nodeText(root, steps);
        list.setValueAt(i, text.isEmpty() ? kBlank : text);
    }
}

// An element that holds elements is named with the data file it is in.
QString TMyPrint::nodeText(const XmlElement &root, const QStringList &steps) const
{
    try {
        return ElementPath::GetNodeText(root, steps);
    } catch (const KelvoError &e) {
        throw KelvoError(QStringLiteral("数据文件“%1”：%2").arg(PlatformFiles::displayPath(m_dataPath), e.message()));
    }
}

void TMyPrint::decodeCheckDigit(TParamList &list) const
{
    // The space that stands for a missing text is one character long, not a multiple of four, so
    // it fails to decode and stays.
    const QString name = QStringLiteral("CheckDigit");
    if (!list.contains(name))
        return;
    // A value that is not Base64 prints as it stands.
    if (const auto decoded = m_decoder.DecodeString(list.value(name)))
        list.setValue(name, *decoded);
}

void TMyPrint::stripPdaId(TParamList &list)
{
    const QString name = QStringLiteral("PDAID");
    if (!list.contains(name))
        return;
    QString value = list.value(name);
    const QString prefix = value.left(3);
    // Removes every occurrence of the first three characters, not just the leading one:
    // "ABC12ABC3" becomes "123".
    if (!prefix.isEmpty())
        value.remove(prefix, Qt::CaseSensitive);
    // A value of three characters or fewer is empty by now, and setting an empty value removes the
    // line.
    list.setValue(name, value);
}

void TMyPrint::addClassMarks(TParamList &list)
{
    // A value other than these three adds no marks at all. The marks are appended even if the
    // mapping already has such a name; the device report then uses the mapping's line and the drug
    // report the mark.
    const QString advClass = list.value(QStringLiteral("advClass"));
    // The report's fourth box is "WEB" in the first two cases: "WEN" stays unset there.
    if (advClass == QStringLiteral("视")) {
        list.add(QStringLiteral("SHI"), kTick);
        list.add(QStringLiteral("SHENG"), kBlank);
        list.add(QStringLiteral("WEB"), kBlank);
    } else if (advClass == QStringLiteral("声")) {
        list.add(QStringLiteral("SHENG"), kTick);
        list.add(QStringLiteral("SHI"), kBlank);
        list.add(QStringLiteral("WEB"), kBlank);
    } else if (advClass == QStringLiteral("文")) {
        list.add(QStringLiteral("WEN"), kTick);
        list.add(QStringLiteral("SHENG"), kBlank);
        list.add(QStringLiteral("SHI"), kBlank);
    }
}

void TMyPrint::addDrugClassMarks(TParamList &list)
{
    // The comparison is exact, so a missing or blank class falls into the second branch and ticks
    // FCFY.
    if (list.value(QStringLiteral("DrugClass")) == QStringLiteral("处方药")) {
        list.add(QStringLiteral("CFY"), kTick);
        list.add(QStringLiteral("FCFY"), kBlank);
    } else {
        list.add(QStringLiteral("FCFY"), kTick);
        list.add(QStringLiteral("CFY"), kBlank);
    }
}

void TMyPrint::addCertificates(TParamList &list, const TPrintKind &kind) const
{
    const XmlElement docInfo = m_data.root().firstChild(QStringLiteral("DocInfo"));
    if (docInfo.isNull())
        return;
    const int rows = kind.certificateRows;
    for (const XmlElement &entry : docInfo.children()) {
        const int n = certificateNumber(entry.name());
        const QString text = nodeText(entry, QStringList{entry.name()});
        if (n <= rows)
            list.add(QStringLiteral("Row") + QString::number(n), trimSpaces(text).isEmpty() ? QString() : kTick);
        else
            list.add(QStringLiteral("CertificateTitle") + QString::number(n), text);
    }
}
