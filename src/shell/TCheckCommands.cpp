#include "TCheckCommands.h"
#include "PlatformFiles.h"

#include "ControlTag.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "KelvoError.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmCheckResults.h"
#include "TFrmChild.h"
#include "TFrmMain.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

// Edits follow each other quickly; the panel follows once they rest.
constexpr int RefreshDelayMs = 150;

// The control of a field that takes the focus: the field's own control, or
// the first of its parts that does (a date picker's edit, a radio button).
QWidget *focusTarget(QWidget *panel, int tag)
{
    for (QWidget *control : panel->findChildren<QWidget *>()) {
        if (controlTag(control) != tag || !control->isVisibleTo(panel))
            continue;
        if (control->focusPolicy() & Qt::TabFocus)
            return control;
        for (QWidget *part : control->findChildren<QWidget *>())
            if ((part->focusPolicy() & Qt::TabFocus) && part->isEnabled())
                return part;
        return control;
    }
    return nullptr;
}

} // namespace

// Owned by the main window's own pointer, not by the window as a QObject
// parent, and gone before the window's documents manager.
TCheckCommands::TCheckCommands(TFrmMain &main, TDocManager &documents)
    : m_main(main)
    , m_documents(documents)
    , m_check(main.Kinds())
{
    CheckForm = new QAction(QStringLiteral("检查填写"), &main);
    CheckForm->setObjectName(QStringLiteral("CheckForm"));
    CheckForm->setShortcut(QKeySequence(Qt::Key_F7));
    CheckForm->setToolTip(QStringLiteral("检查当前数据文件是否填写完整、正确"));
    CheckForm->setStatusTip(CheckForm->toolTip());
    CheckForm->setEnabled(m_documents.HasDocuments());
    const QList<QAction *> tools = main.MenuTools->actions();
    main.MenuTools->insertAction(tools.value(0), CheckForm);
    main.MenuTools->insertSeparator(tools.value(0));
    connect(CheckForm, &QAction::triggered, this, [this] { ErrorGuard::run([this] { CheckFormExecute(); }); });

    m_results = new TFrmCheckResults(&main);
    main.addDockWidget(Qt::BottomDockWidgetArea, m_results);
    m_results->hide();
    connect(m_results, &TFrmCheckResults::FieldChosen, this,
            [this](const QString &path, int tag) { ErrorGuard::run([this, path, tag] { GoToField(path, tag); }); });

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(RefreshDelayMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] { ErrorGuard::run([this] { Refresh(); }); });
    connect(&m_documents, &TDocManager::DocumentEdited, this, &TCheckCommands::DocumentEdited);
    connect(&m_documents, &TDocManager::ActiveDocumentChanged, this, [this] {
        CheckForm->setEnabled(m_documents.HasDocuments());
        if (m_results->isVisible())
            m_refresh.start();
    });
    m_documents.SetHandOffCheck([this](const QString &dataFile) { return MayHandOff(dataFile); });
}

TCheckCommands::~TCheckCommands() = default;

QList<TFormProblem> TCheckCommands::Check(TDocument *document)
{
    return m_check.checkData(document->Kind(), document->FormData());
}

void TCheckCommands::CheckFormExecute()
{
    TDocument *document = m_documents.ActiveDocument();
    if (!document)
        return;
    ShowDocumentProblems(document, Check(document));
    m_results->LVResults->setFocus(Qt::ShortcutFocusReason);
}

// Below the form, a few entries high the first time: the form keeps the room.
void TCheckCommands::ShowPanel()
{
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    m_results->show();
    m_results->raise();
    if (first)
        m_main.resizeDocks({m_results}, {m_main.height() / 5}, Qt::Vertical);
}

void TCheckCommands::ShowDocumentProblems(TDocument *document, const QList<TFormProblem> &problems)
{
    m_shown = document;
    m_showsFile = false;
    QString caption = document->Caption();
    if (caption.endsWith(QLatin1Char('*')))
        caption.chop(1);
    m_results->Show(caption, document->Path(), problems);
    ShowPanel();
}

void TCheckCommands::ShowFileProblems(const QString &path, const QList<TFormProblem> &problems)
{
    m_shown = nullptr;
    m_showsFile = true;
    m_results->Show(PlatformFiles::displayPath(path), path, problems);
    ShowPanel();
}

bool TCheckCommands::MayHandOff(const QString &dataFile)
{
    // An open document with changes is handed in as it is on disk.
    TDocument *document = m_documents.FindDocument(dataFile);
    if (document && !document->Saved())
        document = nullptr;
    QList<TFormProblem> problems;
    try {
        problems = document ? Check(document) : m_check.checkFile(dataFile);
    } catch (const KelvoError &) {
        // A file or template the check cannot read goes on as before: the
        // command itself says what is wrong with it.
        return true;
    }
    const int errors = TFormCheck::errorCount(problems);
    if (errors == 0)
        return true;
    if (Dialogs::question(TWholeFormCheck::continueQuestion(errors), productTitle(), Dialogs::Buttons::ContinueReturn)
        == Dialogs::Answer::Yes)
        return true;
    if (document)
        ShowDocumentProblems(document, problems);
    else
        ShowFileProblems(dataFile, problems);
    m_results->LVResults->setFocus(Qt::OtherFocusReason);
    return false;
}

void TCheckCommands::DocumentEdited(TDocument *document)
{
    if (m_results->isVisible() && (!m_shown || m_shown == document))
        m_refresh.start();
}

// The panel shows the active document; a file from the tree stays until a
// document is edited or activated.
void TCheckCommands::Refresh()
{
    if (TDocument *document = m_documents.ActiveDocument())
        ShowDocumentProblems(document, Check(document));
    else if (!m_showsFile)
        m_results->Clear();
}

void TCheckCommands::GoToField(const QString &path, int tag)
{
    TDocument *document = m_shown ? m_shown.data() : nullptr;
    if (!document && !path.isEmpty()) {
        document = m_documents.FindDocument(path);
        if (!document && m_documents.OpenDataFile(path))
            document = m_documents.FindDocument(path);
    }
    if (document)
        FocusField(document, tag);
}

void TCheckCommands::FocusField(TDocument *document, int tag)
{
    TFrmChild *child = m_documents.WindowOf(document);
    if (!child)
        return;
    m_documents.ShowDocument(document->Number());
    QWidget *target = focusTarget(child->Panel, tag);
    if (!target)
        return;
    child->ScrollBox1->ensureWidgetVisible(target, 40, 40);
    child->PageKeys = false;
    target->setFocus(Qt::OtherFocusReason);
}
