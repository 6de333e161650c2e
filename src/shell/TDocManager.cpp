/*
 * Ties each open data file's window, document and tab together and takes the file through opening,
 * editing, saving, crash recovery, printing and closing. A document's number links its tab and its
 * recovery copy, while window and document are linked by pointer. Edits in a view come back
 * through its host, mark the document modified, and its change signal then updates tab, captions
 * and recovery copy. Window activation and tab selection each drive the other, with m_syncingTabs
 * breaking the circle. A new window exists for a while before its document and a closing one
 * outlives it, so the code has to allow for windows without a document.
 */
#include "TDocManager.h"
#include "ProductTitle.h"
#include "PlatformFiles.h"

#include "ControlTag.h"
#include "DataFile.h"
#include "DataFileKind.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "SpecialFileError.h"
#include "LoadView.h"
#include "TApplicantFill.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TControlEvents.h"
#include "TFormData.h"
#include "TFrameSelPic.h"
#include "TSession.h"
#include "TRecentFiles.h"
#include "TRecoveryStore.h"
#include "TSysLog.h"
#include "TSysPath.h"
#include "TViewBinding.h"
#include "TViewHost.h"
#include "TextCodec.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

namespace {
}

const QString TDocManager::UnstorablePathMessage =
    QStringLiteral("文件的路径或名称中有系统无法保存的字符，请另选保存位置或文件名！");

// The host of one document's view: its changes mark that document, its focus
// and page clicks set that window's page keys.
class TDocManager::ViewHost final : public TViewHost {
public:
    // NewDocument hands this object over to the very window it refers to, and that window is
    // deleted at the latest in the manager's destructor.
    ViewHost(TDocManager &manager, TFrmChild &child) : m_manager(manager), m_child(child) {}

    void viewChanged() override { m_manager.ViewChanged(&m_child); }
    void setPageKeys(bool pageKeys) override { m_child.PageKeys = pageKeys; }

private:
    TDocManager &m_manager;
    TFrmChild &m_child;
};

TDocManager::TDocManager(TSession &session, QMdiArea *area, QTabBar *tabs, QMenu *recentMenu)
    : m_session(session)
    , m_area(area)
    , m_tabs(tabs)
    , m_recentMenu(recentMenu)
    , m_print(session.SysPath().BinPath)
    , m_recent(std::make_unique<TRecentFiles>(session.KelvoIni()))
{
    // The store knows documents by number alone. The callback looks the number up afresh each
    // time, so a document closed in the meantime yields no snapshot instead of a dangling pointer.
    m_recovery = std::make_unique<TRecoveryStore>(
        TRecoveryStore::folderFor(FilePlaces::current().perUser(), session.KelvoIni().path()),
        [this](int number) -> std::optional<TRecoveryStore::Snapshot> {
            for (const TDocument *document : Documents()) {
                if (document->Number() != number)
                    continue;
                const int kind = document->Kind();
                // The range check has to come before Kinds().at(kind) below. An unmodified
                // document yields nothing, as its file already holds its content.
                if (!document->Modified() || kind < 0 || kind >= m_session.Kinds().size())
                    return std::nullopt;
                const QString extension = m_session.Kinds().at(kind).Extension;
                // The bytes Save would write, named after the copy in their errors.
                return TRecoveryStore::Snapshot{
                    DataFileBytes(MappingFile(kind), QStringLiteral("recovery") + extension, document->FormData()),
                    document->Path(), extension};
            }
            return std::nullopt;
        });
    connect(m_area, &QMdiArea::subWindowActivated, this, &TDocManager::DocumentActivated);
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { ErrorGuard::run([this, index] { TCChange(index); }); });
    BuildRecentMenu();
}

// The windows' views report to this manager: they go first, also a window that
// was closed and waits for its deferred deletion (no longer in the area's list),
// as when the program ends right after closing documents.
TDocManager::~TDocManager()
{
    // Disconnecting first keeps signals sent during the deletion from reaching slots of a manager
    // that is half gone. Deleting a window directly also cancels a deferred deletion still queued
    // for it.
    for (TFrmChild *child : m_area->findChildren<TFrmChild *>()) {
        disconnect(child, nullptr, this, nullptr);
        delete child;
    }
}

QWidget *TDocManager::DialogParent() const
{
    return m_area->window();
}

void TDocManager::Log(const QString &operation, const QString &object)
{
    m_session.SysLog().WriteLog(operation, object);
}

QString TDocManager::MappingFile(int kind) const
{
    // The mapping file lies beside the kind's template: a template "forms/a.x" gives
    // "forms/dataprint.ini". The kind must be a valid index, which callers make sure of through
    // KindOf or NewDocument's range check.
    const QString templatePath = m_session.Kinds().at(kind).TemplatePath;
    return QFileInfo(templatePath).path() + QStringLiteral("/dataprint.ini");
}

void TDocManager::EnableDocumentActions(bool on)
{
    emit DocumentActionsChanged(on);
}

void TDocManager::EnableSave(bool on)
{
    emit SaveActionChanged(on);
}

// ---------------------------------------------------------------------------
// Documents

QList<TFrmChild *> TDocManager::Windows() const
{
    QList<TFrmChild *> list;
    // Creation order, not stacking order: tiling then gives each window the same place whichever
    // one is in front, and CloseAllDocuments can go from newest to oldest.
    for (QMdiSubWindow *window : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *child = qobject_cast<TFrmChild *>(window))
            list.append(child);
    }
    return list;
}

QList<TDocument *> TDocManager::Documents() const
{
    QList<TDocument *> list;
    for (TFrmChild *child : Windows()) {
        // Leaves out a window that NewDocument is still building and one that FormClose has
        // already parted from its document.
        if (TDocument *document = DocumentOf(child))
            list.append(document);
    }
    return list;
}

TFrmChild *TDocManager::ActiveWindow() const
{
    // The current subwindow, unlike the active one, is still reported while another top-level
    // window such as a dialog has the activation. The cast passes a null pointer through.
    return qobject_cast<TFrmChild *>(m_area->currentSubWindow());
}

TDocument *TDocManager::ActiveDocument() const
{
    return DocumentOf(ActiveWindow());
}

TDocument *TDocManager::DocumentOf(const TFrmChild *child) const
{
    return child ? child->Document() : nullptr;
}

TFrmChild *TDocManager::WindowOf(const TDocument *document) const
{
    for (TFrmChild *child : Windows()) {
        // Without the test of document, a null argument would match the first window that has no
        // document.
        if (document && child->Document() == document)
            return child;
    }
    return nullptr;
}

TDocument *TDocManager::FindDocument(const QString &path) const
{
    for (TDocument *document : Documents()) {
        // Untitled documents are passed over, so they never count as a file that is already open.
        if (!document->Untitled() && document->Path() == path)
            return document;
    }
    return nullptr;
}

bool TDocManager::HasUnsavedChanges() const
{
    const QList<TDocument *> documents = Documents();
    return std::any_of(documents.cbegin(), documents.cend(),
                       [](const TDocument *document) { return document->Modified(); });
}

// The window caption, the tab's text and hint, and the main window's caption
// all come from the document.
void TDocManager::ShowDocumentState(TDocument *document)
{
    // The Changed signal is connected before NewDocument adds the tab, so there may be no tab to
    // update yet.
    const int tab = TabOf(document->Number());
    if (tab >= 0) {
        m_tabs->setTabText(tab, document->TabText());
        m_tabs->setTabToolTip(tab, document->TabHint());
    }
    emit MainCaptionChanged();
}

void TDocManager::ViewChanged(TFrmChild *child)
{
    // An edit takes the page keys away from the view. Code that fills a view itself therefore sets
    // PageKeys back to true afterwards, as NewDocument, OpenDataFile and RestoreCopy do.
    child->PageKeys = false;
    // LoadView gets the host before the document exists, so a change reported during the build has
    // nothing to mark.
    if (TDocument *document = DocumentOf(child)) {
        document->SetModified(true);
        m_recovery->noteChange(document->Number());
        emit DocumentEdited(document);
    }
    if (child == ActiveWindow())
        EnableSave(true);
}

// The pages keep their alignment at every zoom; the zoom chosen last is the
// one new windows start at.
void TDocManager::WindowZoomed(TFrmChild *child)
{
    child->PlacePanel(m_alignment);
    // Stored as a whole percentage: a zoom of 1.25 becomes 125, and NewDocument divides by 100 to
    // get 1.25 back.
    m_session.SetZoomPercent(qRound(child->Zoom() * 100));
    if (child == ActiveWindow())
        emit ActiveZoomChanged();
}

void TDocManager::SaveStateWanted(TFrmChild *child)
{
    // The Save command belongs to the window in front; a request from one behind it must not
    // change it.
    if (child == ActiveWindow())
        EnableSave(child->Modified());
}

TFrmChild *TDocManager::NewDocument(int kind)
{
    // An invalid kind gives nullptr without a message. A failing LoadView is different: the window
    // is discarded and the exception goes on to the caller.
    if (kind < 0 || kind >= m_session.Kinds().size())
        return nullptr;
    const DataFileKind &type = m_session.Kinds().at(kind);
    Log(QStringLiteral("新建"), type.MenuCaption);

    auto *child = new TFrmChild;
    // The host must be in place before LoadView below, which receives it from the window.
    child->SetViewHost(std::make_unique<ViewHost>(*this, *child));
    m_area->addSubWindow(child);
    connect(child, &TFrmChild::FormClose, this, &TDocManager::FormClose);
    connect(child, &TFrmChild::SaveStateWanted, this, &TDocManager::SaveStateWanted);
    connect(child, &QMdiSubWindow::windowStateChanged, this, &TDocManager::MainCaptionChanged);
    connect(child, &TFrmChild::ZoomChanged, this, &TDocManager::WindowZoomed);
    child->showMaximized();
    // The window has no document yet, so DocumentActivated finds no tab to select;
    // SelectDocumentTab does that further down, once the tab exists.
    m_area->setActiveSubWindow(child);
    EnableDocumentActions(true);
    emit DocumentCountChanged(int(Windows().size()));
    // View and document share this one data object: LoadView binds the controls to it, and
    // TDocument receives the same pointer.
    auto data = std::make_shared<TFormData>();
    try {
        LoadView(type.TemplatePath, child->Panel, data, child->ViewHost());
    } catch (...) {
        // No window without its tab stays behind.
        DiscardDocument(child);
        throw;
    }
    child->Panel->FitToContents();

    // The number is taken only after the view has been built, so a failed LoadView uses none up.
    // Numbers are not given out again, which keeps a late lookup from hitting another document.
    auto document = std::make_unique<TDocument>(++m_documentCounter, kind, type.MenuCaption,
                                                type.TemplatePath, data);
    // The plain pointer stays valid after the move into m_documents, which owns the document until
    // DropDocument erases it.
    TDocument *created = document.get();
    m_documents.push_back(std::move(document));
    connect(created, &TDocument::Changed, this, &TDocManager::ShowDocumentState);
    connect(created, &TDocument::Changed, this, &TDocManager::DocumentStateChanged);
    // Attached before the applicant details are filled in, so that changes reported by the filling
    // find their document.
    child->SetDocument(created);
    TApplicantFill::Fill(FilePlaces::current().userCopy(m_session.SysPath().ConfigPath + QStringLiteral("config.ini")),
                         child->Panel);

    const int tab = m_tabs->addTab(created->TabText());
    // TabOf finds a tab by this number, so it must be set before SelectDocumentTab is called.
    m_tabs->setTabData(tab, created->Number());
    m_tabs->setTabToolTip(tab, created->TabHint());
    SelectDocumentTab(created->Number());

    // A new document counts as modified from the start. OpenDataFile takes the mark back once the
    // file has been loaded; RestoreCopy sets it again.
    created->SetModified(true);
    // The applicant details alone are nothing to recover.
    m_recovery->remove(created->Number());
    // The program's own filling is no user input: the keys page the view.
    child->PageKeys = true;
    child->ScrollBox1->setFocus();
    EnableSave(true);
    child->SetZoom(m_session.ZoomPercent() / 100.0);
    child->PlacePanel(m_alignment);
    emit MainCaptionChanged();
    emit ActiveZoomChanged();
    return child;
}

// A saved document needs no recovery copy.
void TDocManager::DocumentStateChanged(TDocument *document)
{
    if (!document->Modified())
        m_recovery->remove(document->Number());
}

void TDocManager::DropDocument(TDocument *document)
{
    // The recovery copy goes first, because its number is read from the document that the erase
    // below destroys. Pointers to the document are invalid after this call.
    m_recovery->remove(document->Number());
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [document](const auto &owned) { return owned.get() == document; });
    if (found != m_documents.end())
        m_documents.erase(found);
}

// A window whose build or load failed goes again without its closing steps.
void TDocManager::DiscardDocument(TFrmChild *child)
{
    // Cut off first, so that neither FormClose nor the activation slots run for a window that is
    // being thrown away.
    disconnect(child, nullptr, this, nullptr);
    if (TDocument *document = DocumentOf(child)) {
        RemoveDocumentTab(document->Number());
        DropDocument(document);
    }
    // Taken out of the area before the deletion, so that the counts below no longer include it.
    m_area->removeSubWindow(child);
    delete child;
    EnableDocumentActions(!Windows().isEmpty());
    emit DocumentCountChanged(int(Windows().size()));
    ApplyExportedFileRule();
    emit MainCaptionChanged();
    emit ActiveDocumentChanged();
}

void TDocManager::OpenByKind(int kind)
{
    // The same range check as in NewDocument is needed here already, because the dialog reads its
    // folder filter from the kind.
    if (kind < 0 || kind >= m_session.Kinds().size())
        return;
    const QString path = Dialogs::openFile(DialogParent(), QStringLiteral("打开"), m_session.DataFolder(),
                                           m_session.Kinds().at(kind).DialogFilter);
    if (!path.isEmpty())
        OpenDataFile(path);
}

bool TDocManager::OpenDataFile(const QString &path)
{
    // False means the file was not opened: its kind is unknown, or it is already open and its
    // window is brought to the front. A failed load throws instead.
    const int kind = DataFileKind::KindOf(m_session.Kinds(), path);
    if (kind < 0) {
        Dialogs::message(QStringLiteral("文件类型错误！"));
        return false;
    }
    if (TDocument *open = FindDocument(path)) {
        Dialogs::message(QStringLiteral("文件已经打开！"));
        m_area->setActiveSubWindow(WindowOf(open));
        return false;
    }
    TFrmChild *child = NewDocument(kind);
    if (!child)
        return false;
    try {
        TViewBinding::forPanel(child->Panel)->loadFrom(MappingFile(kind), path);
    } catch (...) {
        // A file that cannot be read leaves no half-filled document behind.
        DiscardDocument(child);
        throw;
    }
    TDocument *document = child->Document();
    document->SetPath(path);
    Log(QStringLiteral("打开"), PlatformFiles::displayPath(path));
    // Loading can report changes like user input, so the mark is cleared only after it. Through
    // DocumentStateChanged this also removes a recovery copy the loading may have caused.
    document->SetModified(false);
    EnableSave(false);
    // Runs after the modified mark was cleared: a picture path emptied here is a real difference
    // from the file and must leave the document modified.
    CheckPictures(child);
    child->PageKeys = true;
    // NewDocument applied the exported-file rule before the document had its path, so the rule is
    // checked again here.
    if (document->Exported())
        EnableDocumentActions(false);
    return true;
}

// Frames in creation order up to the first one without a path; a path whose
// file is gone is emptied (a change like any other) and reported.
void TDocManager::CheckPictures(TFrmChild *child)
{
    for (QWidget *control : viewControls(child->Panel)) {
        auto *frame = qobject_cast<TFrameSelPic *>(control);
        if (!frame)
            continue;
        // The path is read before it is emptied, so a missing picture does not end the loop. With
        // frames holding a missing file, a good file and no path, the first is emptied and
        // reported, the second kept, and the third ends the check.
        const QString picture = frame->picturePath();
        if (picture.isEmpty())
            return;
        if (!QFileInfo(picture).isFile()) {
            SetControlValue(frame, QString());
            Dialogs::message(QStringLiteral("图片文件不存在，请重新选择！"));
        }
    }
}

// ---------------------------------------------------------------------------
// Recovery after a crash

namespace {

const QString kCrashed = QStringLiteral("程序上次没有正常退出。");

QString keptAsideText(const QStringList &places)
{
    // An empty list gives an empty string, so callers can append the result unconditionally.
    // Otherwise the text brings its own line breaks at both ends.
    if (places.isEmpty())
        return QString();
    return QStringLiteral("\n以下恢复副本无法读取，已移至：\n  ") + places.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
}

} // namespace

void TDocManager::RestoreLeftCopies()
{
    TRecoveryStore::LeftCopies left = m_recovery->takeLeftCopies();
    // With nothing to restore there is no question to ask; at most the copies that were moved
    // aside are reported.
    if (left.readable.isEmpty()) {
        if (!left.keptAside.isEmpty())
            Dialogs::message(kCrashed + keptAsideText(left.keptAside));
        return;
    }
    QStringList lines;
    for (const TRecoveryStore::LeftCopy &copy : left.readable) {
        // KindOf judges a file name, so the extension, which includes its dot, gets a stand-alone
        // base name: ".abc" is looked up as "copy.abc".
        const int kind = DataFileKind::KindOf(m_session.Kinds(), QStringLiteral("copy") + copy.extension);
        QString line = copy.path.isEmpty()
            ? (kind >= 0 ? m_session.Kinds().at(kind).MenuCaption : copy.extension) + QStringLiteral("（未命名）")
            : PlatformFiles::displayPath(copy.path);
        if (copy.written.isValid())
            line += QStringLiteral("，%1的修改").arg(copy.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (copy.diskChanged)
            line += QStringLiteral("（注意：磁盘上的文件在此之后已被修改）");
        lines << QStringLiteral("  ") + line;
    }
    const QString text = kCrashed + QStringLiteral("以下文件有未保存的修改，可以恢复：\n") + lines.join(QLatin1Char('\n'))
        + QLatin1Char('\n') + keptAsideText(left.keptAside) + QStringLiteral("\n是否恢复这些文件？");
    // Any answer other than Yes gives up the readable copies. Those kept aside are not in this
    // list.
    if (Dialogs::question(text, productTitle(), Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes) {
        m_recovery->dropLeftCopies(left.readable);
        return;
    }
    QStringList failed;
    QList<TRecoveryStore::LeftCopy> restored;
    for (const TRecoveryStore::LeftCopy &copy : left.readable) {
        // Each copy stands alone: RestoreCopy turns a failure into false, so one bad copy is moved
        // aside and the rest are still restored.
        if (RestoreCopy(copy.dataFile, copy.path, copy.extension))
            restored << copy;
        else
            failed << m_recovery->keepAside(copy);
    }
    // Dropped only after the loop, since RestoreCopy loads from the copy's own data file.
    m_recovery->dropLeftCopies(restored);
    if (!failed.isEmpty())
        Dialogs::message(QStringLiteral("以下恢复副本无法恢复，已移至：\n  ") + failed.join(QStringLiteral("\n  ")));
}

// The copy's content in a new document under the copy's own path (none for
// an untitled one), marked modified: Save writes it where it belongs.
bool TDocManager::RestoreCopy(const QString &dataFile, const QString &path, const QString &extension)
{
    const int kind = DataFileKind::KindOf(m_session.Kinds(), QStringLiteral("copy") + extension);
    if (kind < 0)
        return false;
    // Set as the last step inside the guard, so an error at any point before it leaves the result
    // false and the caller keeps the copy.
    bool done = false;
    ErrorGuard::run([&] {
        TFrmChild *child = NewDocument(kind);
        if (!child)
            return;
        try {
            TViewBinding::forPanel(child->Panel)->loadFrom(MappingFile(kind), dataFile);
        } catch (...) {
            DiscardDocument(child);
            throw;
        }
        TDocument *document = child->Document();
        // If another window already has this path, the restored document stays untitled, so that
        // two windows do not write one file; Save then asks for a name.
        if (!path.isEmpty() && !FindDocument(path))
            document->SetPath(path);
        document->SetModified(true);
        child->PageKeys = true;
        EnableSave(true);
        if (document->Exported())
            EnableDocumentActions(false);
        // NewDocument removed the recovery entry for this number, and no user edit has followed.
        // Reporting the change here covers the restored content before the old copy is dropped.
        m_recovery->noteChange(document->Number());
        done = true;
    });
    return done;
}

void TDocManager::FileSaveExecute()
{
    if (const TDocument *document = ActiveDocument())
        Save(document->TabText());
}

void TDocManager::Save(const QString &logCaption)
{
    // Saving runs in fixed steps: refuse exported files, settle the field being edited, validate,
    // get a path if there is none, then write. For an untitled document FileSaveAs sets the path
    // and calls back here, so the second pass reaches the write.
    TFrmChild *child = ActiveWindow();
    TDocument *document = DocumentOf(child);
    if (!document)
        return;
    if (document->Exported()) {
        EnableDocumentActions(false);
        Dialogs::message(QStringLiteral("导出文件不让保存！"));
        return;
    }
    // Leaving the field being edited runs its input rule, at once; as before
    // every Save, only that field's verdict counts.
    TFormData &data = document->FormData();
    data.clearVerdicts();
    // Input rules run during the focus change and may let the window close, so the pointer is
    // tested before each further use of the window.
    const QPointer<TFrmChild> alive(child);
    child->FocusNextControl();
    if (alive)
        TControlEvents::forPanel(child->Panel)->runPendingRules();
    // The order matters: data belongs to the document, which may be gone together with the window.
    if (!alive || !data.validate())
        return;
    if (document->Untitled()) {
        FileSaveAs();
        return;
    }
    const QString file = document->Path();
    // If writing throws, the lines below are skipped: the document stays modified and nothing is
    // logged as saved.
    TViewBinding::forPanel(child->Panel)->saveTo(MappingFile(document->Kind()), file);
    Log(QStringLiteral("保存"), logCaption);
    document->SetModified(false);
    EnableSave(false);
}

void TDocManager::FileSaveAs()
{
    TFrmChild *child = ActiveWindow();
    TDocument *document = DocumentOf(child);
    if (!document || document->Kind() < 0 || document->Kind() >= m_session.Kinds().size())
        return;
    const QString path = AskSaveAsPath(m_session.Kinds().at(document->Kind()));
    if (path.isEmpty())
        return;
    // Two windows on one file would overwrite each other's changes.
    if (TDocument *other = FindDocument(path); other && other != document) {
        Dialogs::message(QStringLiteral("文件已经打开！"));
        return;
    }
    const QPointer<TDocument> guard(document);
    // Taken before SetPath changes the tab text, so the log entry names the document as it was
    // before the new path.
    const QString tabBefore = document->TabText();
    // The document now names a file that holds none of it until the save
    // below has written it.
    document->SetPath(path);
    document->SetModified(true);
    Save(tabBefore);
    // The document can be closed while Save runs the input rules; nothing below may touch it then.
    if (!guard)
        return;
    emit TreeRefreshRequested();
    ApplyExportedFileRule();
    // Follows what Save left behind: off after a successful write, still on when validation
    // stopped it.
    EnableSave(document->Modified());
}

// The path is handed on to the print program and the recent files through
// code page 936 INI files: a name that cannot be stored there is asked anew.
QString TDocManager::AskSaveAsPath(const DataFileKind &kind)
{
    for (;;) {
        // Asks until the path can be stored or the user cancels, which returns an empty path. The
        // default suffix goes without its dot: ".abc" is passed as "abc".
        const QString path = Dialogs::saveFile(DialogParent(), QStringLiteral("另存为"), m_session.SysPath().DataPath,
                                               kind.DialogFilter, QStringLiteral("未命名"), kind.Extension.mid(1));
        if (path.isEmpty() || TextCodec::canStore(path))
            return path;
        Dialogs::message(UnstorablePathMessage);
    }
}

void TDocManager::WindowCloseExecute()
{
    if (TFrmChild *child = ActiveWindow())
        child->close();
    Log(QStringLiteral("窗口"), QStringLiteral("关闭当前窗口"));
}

void TDocManager::WindowCloseAllExecute()
{
    Log(QStringLiteral("窗口"), QStringLiteral("关闭所有窗口"));
    CloseAllDocuments();
}

bool TDocManager::CloseAllDocuments()
{
    // Works on a copy of the list, since closing changes the area's own. A window that refuses to
    // close does not stop the others; the result tells whether none is left.
    const QList<TFrmChild *> windows = Windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const QPointer<TFrmChild> child(*it);
        if (child)
            child->close();
    }
    return !HasDocuments();
}

bool TDocManager::CanCloseDocuments()
{
    // Only asks: no window is closed here, and the first refusal ends the questions.
    for (TFrmChild *child : Windows()) {
        if (!child->FormCloseQuery())
            return false;
    }
    return true;
}

void TDocManager::FormClose(TFrmChild *child)
{
    TDocument *document = DocumentOf(child);
    if (document) {
        RemoveDocumentTab(document->Number());
        // The window's close box runs this outside any command: a settings
        // file that cannot be written is reported, and the window still closes.
        if (document->Saved()) {
            const QString path = document->Path();
            ErrorGuard::run([this, path] { AddRecentFile(path); });
        }
    }
    const int open = int(Windows().size());   // the closing window included
    // The closing window is still counted: with two open the actions stay on for the other one,
    // with one open they go off.
    EnableDocumentActions(open > 1);
    if (document) {
        // The window lets go of the document before DropDocument destroys it, as the window itself
        // lives on until its deletion.
        child->SetDocument(nullptr);
        DropDocument(document);
    }
    // Queued, because the closing window is still in the area's list at this point and would be
    // counted.
    QMetaObject::invokeMethod(this, &TDocManager::AfterDocumentClosed, Qt::QueuedConnection);
}

// Once the window is gone: the window commands follow the count, and the
// window left in front (which need not change when a window behind it closed)
// gets the exported-file rule.
void TDocManager::AfterDocumentClosed()
{
    emit DocumentCountChanged(int(Windows().size()));
    ApplyExportedFileRule();
    emit MainCaptionChanged();
}

// ---------------------------------------------------------------------------
// Tab strip and activation

int TDocManager::TabOf(int number) const
{
    // Tab positions shift when a tab is removed, so the tab is searched by the document number it
    // carries.
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabData(i).toInt() == number)
            return i;
    }
    return -1;
}

void TDocManager::SelectDocumentTab(int number)
{
    const int tab = TabOf(number);
    if (tab >= 0 && tab != m_tabs->currentIndex()) {
        // The flag makes TCChange ignore a change the program makes itself; otherwise selecting
        // the tab would activate a window in turn.
        m_syncingTabs = true;
        m_tabs->setCurrentIndex(tab);
        m_syncingTabs = false;
    }
    ApplyExportedFileRule();
}

void TDocManager::RemoveDocumentTab(int number)
{
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        if (m_tabs->tabData(i).toInt() == number) {
            // Removing the current tab makes the tab bar pick another one. Without the flag
            // TCChange would bring that tab's window forward in the middle of a close.
            m_syncingTabs = true;
            m_tabs->removeTab(i);
            m_syncingTabs = false;
            return;
        }
    }
}

void TDocManager::ShowDocument(int number)
{
    for (TFrmChild *child : Windows()) {
        const TDocument *document = DocumentOf(child);
        if (document && document->Number() == number)
            m_area->setActiveSubWindow(child);
    }
}

void TDocManager::TCChange(int index)
{
    // The index is -1 once the last tab is gone.
    if (m_syncingTabs || index < 0)
        return;
    // Activating the window leads back to SelectDocumentTab through DocumentActivated; the tab is
    // already current there, so the circle ends.
    ShowDocument(m_tabs->tabData(index).toInt());
    ApplyExportedFileRule();
}

QString TDocManager::MainCaption() const
{
    const TFrmChild *child = ActiveWindow();
    const TDocument *document = DocumentOf(child);
    // Only a maximized window lends its document's caption to the main window. The test of
    // document also covers a null child.
    if (!document || !child->isMaximized())
        return productTitle();
    return document->FrameCaption();
}

void TDocManager::DocumentActivated(QMdiSubWindow *window)
{
    emit MainCaptionChanged();
    emit ActiveDocumentChanged();
    if (const TDocument *document = DocumentOf(qobject_cast<TFrmChild *>(window))) {
        // The window is null when none is active, which the cast and DocumentOf pass through. The
        // guarded call gets the number, not the document pointer.
        const int number = document->Number();
        ErrorGuard::run([this, number] { SelectDocumentTab(number); });
    }
}

void TDocManager::ApplyExportedFileRule()
{
    // Without an active document the actions stay as they are; FormClose and DiscardDocument set
    // them by the window count.
    if (const TDocument *document = ActiveDocument())
        EnableDocumentActions(!document->Exported());
}

// ---------------------------------------------------------------------------
// View and Window menus

void TDocManager::RunViewCommand(void (TFrmChild::*command)())
{
    if (TFrmChild *child = ActiveWindow())
        (child->*command)();
}

void TDocManager::Align(TPageAlignment mode)
{
    // Remembered for windows opened or zoomed later; of those already open only the one in front
    // is placed at once.
    m_alignment = mode;
    if (TFrmChild *child = ActiveWindow())
        child->PlacePanel(mode);
}

void TDocManager::Arrange(Qt::Orientation orientation)
{
    const QList<TFrmChild *> windows = Windows();
    // Also keeps the divisions by n below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect area = m_area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        TFrmChild *child = windows.at(i);
        child->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            // The last window takes what the integer division leaves: at a height of 700, three
            // windows get 233, 233 and, from 466 on, 234.
            child->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            child->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

// One above the other, each the full width.
void TDocManager::TileHorizontally()
{
    Arrange(Qt::Horizontal);
}

// Side by side, each the full height.
void TDocManager::TileVertically()
{
    Arrange(Qt::Vertical);
}

void TDocManager::Cascade()
{
    // Maximized or minimized windows are restored first, so that all of them take part in the
    // cascade.
    for (TFrmChild *child : Windows())
        child->showNormal();
    m_area->cascadeSubWindows();
}

// ---------------------------------------------------------------------------
// Recent files and printing

void TDocManager::AddRecentFile(const QString &path)
{
    m_recent->AddRecentFile(path);
}

void TDocManager::BuildRecentMenu()
{
    // Clearing also deletes the previous entries' actions and with them their connections, so
    // rebuilding leaves no old handlers behind.
    m_recentMenu->clear();
    for (const TRecentFiles::MenuEntry &entry : m_recent->MenuEntries()) {
        QAction *item = m_recentMenu->addAction(entry.caption);
        item->setStatusTip(entry.path);
        item->setToolTip(entry.path);
        item->setData(entry.path);
        const QString path = entry.path;
        connect(item, &QAction::triggered, this,
                [this, path] { ErrorGuard::run([this, path] { OpenRecentFile(path); }); });
    }
    m_recentMenu->setEnabled(true);
}

void TDocManager::OpenRecentFile(const QString &path)
{
    // An entry whose file no longer exists is passed over without a message.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        OpenDataFile(path);
}

void TDocManager::FilePrintExecute()
{
    const TDocument *document = ActiveDocument();
    if (!document)
        return;
    if (!document->Saved()) {
        Dialogs::message(QStringLiteral("请先保存数据文件！"));
        // Clears the request path, so that no file from an earlier print remains set as the
        // request.
        m_print.SetRequestPath(QString());
        return;
    }
    const QString path = document->Path();
    if (!TextCodec::canStore(path)) {
        Dialogs::message(UnstorablePathMessage);
        return;
    }
    if (!MayHandOff(path))
        return;
    // The request path is set only after the saved, storable and hand-off checks have passed, and
    // before the hand-off itself.
    m_print.SetRequestPath(path);
    try {
        m_print.HandOffToPrinter(path);
    } catch (const SpecialFileError &) {
        throw;   // a hand-off file that is a pipe or a device: said as such
    } catch (const KelvoError &) {
        Dialogs::message(QStringLiteral("请检查打印机是否准备就绪！"));
    }
}
