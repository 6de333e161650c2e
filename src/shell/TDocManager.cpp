#include "TDocManager.h"

#include "ControlTag.h"
#include "DataFile.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "TApplicantFill.h"
#include "TDataTree.h"
#include "TDocEditActions.h"
#include "TDocPanel.h"
#include "TFrameSelPic.h"
#include "TFrmMain.h"
#include "TRecentFiles.h"
#include "TSysLog.h"
#include "TSysPath.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>

namespace {

const QString kExportedSuffix = QStringLiteral(".XML");
const QString kMainTitle = QStringLiteral("Velmarin");

} // namespace

TDocManager::TDocManager(TFrmMain &main)
    : m_main(main)
    , m_print(main.SysPath().BinPath)
    , m_recent(std::make_unique<TRecentFiles>(main.KelvoIni()))
    , m_edit(std::make_unique<TDocEditActions>(main))
    , m_tree(std::make_unique<TDataTree>(main, *this))
{
    TViewHost::setInstance(this);
    WireCommands();
    ConnectWindowEvents();
    BuildRecentMenu();
}

TDocManager::~TDocManager()
{
    if (TViewHost::instance() == this)
        TViewHost::setInstance(nullptr);
}

void TDocManager::WireCommands()
{
    for (QAction *action : {m_main.FileSave1, m_main.FileSaveAs1, m_main.FilePrint, m_main.WindowCloseAll1})
        m_main.WireCommand(action, false);
    for (QAction *action : {m_main.Action1, m_main.Action2, m_main.Action3, m_main.Action4, m_main.Action5,
                            m_main.Action6, m_main.AlignLeft, m_main.AlignMid, m_main.AlignRight})
        m_main.WireCommand(action, true);
    UpdateWindowMenu();
}

void TDocManager::ConnectWindowEvents()
{
    connect(m_main.MdiArea, &QMdiArea::subWindowActivated, this, &TDocManager::DocumentActivated);
    m_main.installEventFilter(this);
    connect(m_main.TC, &QTabBar::currentChanged, this,
            [this](int index) { ErrorGuard::run([this, index] { TCChange(index); }); });
    connect(m_main.MenuFile, &QMenu::aboutToShow, this,
            [this] { ErrorGuard::run([this] { FileMenuAboutToShow(); }); });
    connect(m_main.MenuWindow, &QMenu::aboutToShow, this, &TDocManager::WindowMenuAboutToShow);
}

void TDocManager::Log(const QString &operation, const QString &object)
{
    m_main.SysLog().WriteLog(operation, object);
}

// ---------------------------------------------------------------------------
// Paths and captions

QString TDocManager::WithoutTrailingStar(const QString &caption)
{
    return caption.endsWith(QLatin1Char('*')) ? caption.chopped(1) : caption;
}

QString TDocManager::FileNamePart(const QString &path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

static QString extensionOf(const QString &path)
{
    const QString name = TDocManager::FileNamePart(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool TDocManager::IsExported(const QString &path)
{
    return extensionOf(path) == kExportedSuffix;
}

QString TDocManager::KindExtension(const QString &path)
{
    const QString extension = extensionOf(path);
    if (extension != kExportedSuffix)
        return extension;
    const QString name = FileNamePart(path);
    return name.size() >= 8 ? name.mid(name.size() - 8, 4).toUpper() : QString();
}

bool TDocManager::IsUntitled(const QString &caption) const
{
    const QString bare = WithoutTrailingStar(caption);
    for (const DataFileKind &kind : m_main.Kinds()) {
        if (bare.compare(kind.MenuCaption, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TDocManager::MappingFile(int kind) const
{
    const QString templatePath = m_main.Kinds().at(kind).TemplatePath;
    return QFileInfo(templatePath).path() + QStringLiteral("/dataprint.ini");
}

// ---------------------------------------------------------------------------
// Documents

QList<TFrmChild *> TDocManager::Documents() const
{
    QList<TFrmChild *> list;
    for (QMdiSubWindow *window : m_main.MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *child = qobject_cast<TFrmChild *>(window))
            list.append(child);
    }
    return list;
}

TFrmChild *TDocManager::ActiveDocument() const
{
    return qobject_cast<TFrmChild *>(m_main.MdiArea->currentSubWindow());
}

TFrmChild *TDocManager::FindDocument(const QString &path) const
{
    for (TFrmChild *child : Documents()) {
        if (WithoutTrailingStar(child->Caption()) == path)
            return child;
    }
    return nullptr;
}

TFrmChild *TDocManager::NewDocument(int kind)
{
    if (kind < 0 || kind >= m_main.Kinds().size())
        return nullptr;
    const DataFileKind &type = m_main.Kinds().at(kind);
    Log(QStringLiteral("新建"), type.MenuCaption);

    auto *child = new TFrmChild;
    m_main.MdiArea->addSubWindow(child);
    connect(child, &TFrmChild::FormClose, this, &TDocManager::FormClose);
    connect(child, &QWidget::windowTitleChanged, this, &TDocManager::ScheduleMainCaption);
    connect(child, &QMdiSubWindow::windowStateChanged, this, &TDocManager::ScheduleMainCaption);
    child->showMaximized();
    m_main.MdiArea->setActiveSubWindow(child);
    m_main.EnableDocumentActions(true);
    UpdateWindowMenu();
    try {
        LoadView(type.TemplatePath, child->Panel);
    } catch (...) {
        // No window without its tab stays behind.
        DiscardDocument(child);
        throw;
    }
    child->Panel->FitToContents();

    child->SetCaption(type.MenuCaption + QLatin1Char('*'));
    child->KindIndex = kind;
    child->Tag = ++m_documentCounter;
    TApplicantFill::Fill(m_main.SysPath().ConfigPath + QStringLiteral("config.ini"), child->Panel);

    const int tab = m_main.TC->addTab(FileNamePart(child->Caption()));
    m_main.TC->setTabData(tab, child->Tag);
    m_main.TC->setTabToolTip(tab, type.TemplatePath);
    SelectDocumentTab(child->Tag);

    child->Modified = true;
    // The program's own filling is no user input: the keys page the view.
    child->PageKeys = true;
    child->ScrollBox1->setFocus();
    enableSaveAction(true);
    child->PlacePanel(m_alignment);
    return child;
}

// A window whose build failed goes again without its closing steps.
void TDocManager::DiscardDocument(TFrmChild *child)
{
    disconnect(child, &TFrmChild::FormClose, this, &TDocManager::FormClose);
    if (TabOf(child->Tag) >= 0 && child->Tag > 0)
        RemoveDocumentTab(child->Tag);
    m_main.MdiArea->removeSubWindow(child);
    delete child;
    m_main.EnableDocumentActions(!Documents().isEmpty());
    UpdateWindowMenu();
    ApplyExportedFileRule();
    ScheduleMainCaption();
}

void TDocManager::OpenByKind(int kind)
{
    if (kind < 0 || kind >= m_main.Kinds().size())
        return;
    const QString path = Dialogs::openFile(&m_main, QStringLiteral("打开"), m_main.DataFolder,
                                           m_main.Kinds().at(kind).DialogFilter);
    if (!path.isEmpty())
        OpenDataFile(path);
}

bool TDocManager::OpenDataFile(const QString &path)
{
    const int kind = DataFileKind::FindByExtension(m_main.Kinds(), KindExtension(path));
    if (kind < 0) {
        Dialogs::message(QStringLiteral("文件类型错误！"));
        return false;
    }
    if (TFrmChild *open = FindDocument(path)) {
        Dialogs::message(QStringLiteral("文件已经打开！"));
        m_main.MdiArea->setActiveSubWindow(open);
        return false;
    }
    TFrmChild *child = NewDocument(kind);
    if (!child)
        return false;
    try {
        ReadDataFile(MappingFile(kind), path, child->Panel);
    } catch (...) {
        // A file that cannot be read leaves no half-filled document behind.
        DiscardDocument(child);
        throw;
    }
    child->SetCaption(path);
    SetTabHint(child->Tag, path);
    SetTabCaption(child->Tag, FileNamePart(path));
    Log(QStringLiteral("打开"), path);
    child->Modified = false;
    enableSaveAction(false);
    CheckPictures(child);
    child->PageKeys = true;
    if (IsExported(path))
        m_main.EnableDocumentActions(false);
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
        const QString picture = frame->picturePath();
        if (picture.isEmpty())
            return;
        if (!QFileInfo(picture).isFile()) {
            SetControlValue(frame, QString());
            Dialogs::message(QStringLiteral("图片文件不存在，请重新选择！"));
        }
    }
}

void TDocManager::FileSaveExecute()
{
    TFrmChild *child = ActiveDocument();
    if (!child)
        return;
    if (IsExported(WithoutTrailingStar(child->Caption()))) {
        m_main.EnableDocumentActions(false);
        Dialogs::message(QStringLiteral("导出文件不让保存！"));
        return;
    }
    // Leaving the field being edited runs its input rule. A verdict left over
    // from a field that is gone (its window closed) must not block this save.
    m_main.InputValid = true;
    child->FocusNextControl();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!m_main.InputValid)
        return;
    const QString file = QString(child->Caption()).remove(QLatin1Char('*'));
    if (IsUntitled(file)) {
        FileSaveAs();
        return;
    }
    WriteDataFile(MappingFile(child->KindIndex), file, child->Panel);
    const int tab = TabOf(child->Tag);
    Log(QStringLiteral("保存"), tab >= 0 ? m_main.TC->tabText(tab) : child->Caption());
    child->SetCaption(file);
    SetTabCaption(child->Tag, FileNamePart(file));
    child->Modified = false;
    enableSaveAction(false);
}

void TDocManager::FileSaveAs()
{
    TFrmChild *child = ActiveDocument();
    if (!child || child->KindIndex < 0 || child->KindIndex >= m_main.Kinds().size())
        return;
    const DataFileKind &kind = m_main.Kinds().at(child->KindIndex);
    const QString path = Dialogs::saveFile(&m_main, QStringLiteral("另存为"), m_main.SysPath().DataPath,
                                           kind.DialogFilter, QStringLiteral("未命名"), kind.Extension.mid(1));
    if (path.isEmpty())
        return;
    // Two windows on one file would overwrite each other's changes.
    if (TFrmChild *other = FindDocument(path); other && other != child) {
        Dialogs::message(QStringLiteral("文件已经打开！"));
        return;
    }
    const QPointer<TFrmChild> guard(child);
    child->SetCaption(path);
    try {
        FileSaveExecute();
    } catch (...) {
        if (guard) {
            child->SetCaption(path + QLatin1Char('*'));
            SetTabCaption(child->Tag, FileNamePart(path) + QLatin1Char('*'));
            SetTabHint(child->Tag, path);
        }
        throw;
    }
    if (!guard)
        return;
    // A save that did not happen keeps the mark of unsaved changes.
    const QString mark = child->Modified ? QStringLiteral("*") : QString();
    child->SetCaption(path + mark);
    SetTabHint(child->Tag, path);
    SetTabCaption(child->Tag, FileNamePart(path) + mark);
    m_main.RefreshTree();
    ApplyExportedFileRule();
    enableSaveAction(child->Modified);
}

void TDocManager::WindowCloseExecute()
{
    if (TFrmChild *child = ActiveDocument())
        child->close();
    Log(QStringLiteral("窗口"), QStringLiteral("关闭当前窗口"));
}

void TDocManager::WindowCloseAllExecute()
{
    Log(QStringLiteral("窗口"), QStringLiteral("关闭所有窗口"));
    const QList<TFrmChild *> documents = Documents();
    for (int i = int(documents.size()) - 1; i >= 0; --i) {
        const QPointer<TFrmChild> child(documents.at(i));
        if (child)
            child->close();
    }
}

bool TDocManager::CanCloseDocuments()
{
    for (TFrmChild *child : Documents()) {
        if (!child->FormCloseQuery())
            return false;
    }
    return true;
}

void TDocManager::FormClose(TFrmChild *child)
{
    RemoveDocumentTab(child->Tag);
    // The window's close box runs this outside any command: a settings file
    // that cannot be written is reported, and the window still closes.
    if (!child->Caption().endsWith(QLatin1Char('*')))
        ErrorGuard::run([this, child] { AddRecentFile(child->Caption()); });
    const int open = int(Documents().size());   // the closing window included
    m_main.EnableDocumentActions(open > 1);
    QMetaObject::invokeMethod(this, &TDocManager::AfterDocumentClosed, Qt::QueuedConnection);
}

// Once the window is gone: the window menu follows the count, and the window
// left in front (which need not change when a window behind it closed) gets
// the exported-file rule.
void TDocManager::AfterDocumentClosed()
{
    UpdateWindowMenu();
    ApplyExportedFileRule();
    ScheduleMainCaption();
}

// ---------------------------------------------------------------------------
// Tab strip and activation

int TDocManager::TabOf(int number) const
{
    for (int i = 0; i < m_main.TC->count(); ++i) {
        if (m_main.TC->tabData(i).toInt() == number)
            return i;
    }
    return -1;
}

void TDocManager::SetTabCaption(int number, const QString &caption)
{
    const int tab = TabOf(number);
    if (tab >= 0)
        m_main.TC->setTabText(tab, caption);
}

void TDocManager::SetTabHint(int number, const QString &hint)
{
    const int tab = TabOf(number);
    if (tab >= 0)
        m_main.TC->setTabToolTip(tab, hint);
}

void TDocManager::SelectDocumentTab(int number)
{
    const int tab = TabOf(number);
    if (tab >= 0 && tab != m_main.TC->currentIndex()) {
        m_syncingTabs = true;
        m_main.TC->setCurrentIndex(tab);
        m_syncingTabs = false;
    }
    ApplyExportedFileRule();
}

void TDocManager::RemoveDocumentTab(int number)
{
    for (int i = m_main.TC->count() - 1; i >= 0; --i) {
        if (m_main.TC->tabData(i).toInt() == number) {
            m_syncingTabs = true;
            m_main.TC->removeTab(i);
            m_syncingTabs = false;
            return;
        }
    }
}

void TDocManager::ShowDocument(int number)
{
    for (TFrmChild *child : Documents()) {
        if (child->Tag == number)
            m_main.MdiArea->setActiveSubWindow(child);
    }
}

void TDocManager::TCChange(int index)
{
    if (m_syncingTabs || index < 0)
        return;
    ShowDocument(m_main.TC->tabData(index).toInt());
    ApplyExportedFileRule();
}

QString TDocManager::MainCaption() const
{
    const TFrmChild *child = ActiveDocument();
    if (!child || !child->isMaximized() || child->Caption().isEmpty())
        return kMainTitle;
    return kMainTitle + QStringLiteral(" - [") + child->Caption() + QLatin1Char(']');
}

// The document area writes a maximised document's caption into the main
// window's by itself, from a caption it remembers: after documents have come
// and gone that one names closed documents. The caption is set anew once the
// change is over.
bool TDocManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_main && event->type() == QEvent::WindowTitleChange)
        ScheduleMainCaption();
    return QObject::eventFilter(watched, event);
}

void TDocManager::ScheduleMainCaption()
{
    if (m_captionPending)
        return;
    m_captionPending = true;
    QMetaObject::invokeMethod(this, &TDocManager::UpdateMainCaption, Qt::QueuedConnection);
}

void TDocManager::UpdateMainCaption()
{
    m_captionPending = false;
    if (m_main.ShuttingDown())
        return;
    const QString caption = MainCaption();
    if (m_main.windowTitle() != caption)
        m_main.setWindowTitle(caption);
}

void TDocManager::DocumentActivated(QMdiSubWindow *window)
{
    ScheduleMainCaption();
    if (auto *child = qobject_cast<TFrmChild *>(window))
        ErrorGuard::run([this, child] { SelectDocumentTab(child->Tag); });
}

void TDocManager::ApplyExportedFileRule()
{
    if (TFrmChild *child = ActiveDocument())
        m_main.EnableDocumentActions(!IsExported(WithoutTrailingStar(child->Caption())));
}

// ---------------------------------------------------------------------------
// View and Window menus

void TDocManager::RunViewCommand(void (TFrmChild::*command)())
{
    if (TFrmChild *child = ActiveDocument())
        (child->*command)();
}

void TDocManager::Align(TPageAlignment mode)
{
    m_alignment = mode;
    if (TFrmChild *child = ActiveDocument())
        child->PlacePanel(mode);
}

void TDocManager::Arrange(Qt::Orientation orientation)
{
    const QList<TFrmChild *> documents = Documents();
    if (documents.isEmpty())
        return;
    const QRect area = m_main.MdiArea->viewport()->rect();
    const int n = int(documents.size());
    for (int i = 0; i < n; ++i) {
        TFrmChild *child = documents.at(i);
        child->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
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
    for (TFrmChild *child : Documents())
        child->showNormal();
    m_main.MdiArea->cascadeSubWindows();
}

// The arrangements stand also on the toolbar: they follow the number of
// documents at once, not only when the menu opens. Close (Ctrl+F4) is
// switched off only by opening the menu without documents, so the shortcut
// still records its log entry when no document is open.
void TDocManager::UpdateWindowMenu()
{
    const bool any = !Documents().isEmpty();
    for (QAction *action : {m_main.WindowTileHorizontal1, m_main.WindowTileVertical1, m_main.WindowCascade1})
        m_main.WireCommand(action, any);
    if (any || !m_windowMenuShown)
        m_main.WireCommand(m_main.WindowClose1, true);
}

void TDocManager::WindowMenuAboutToShow()
{
    m_windowMenuShown = true;
    UpdateWindowMenu();
    m_main.WireCommand(m_main.WindowClose1, !Documents().isEmpty());
    m_main.SetCommandEnabled(m_main.WindowCloseAll1, !Documents().isEmpty());
}

void TDocManager::FileMenuAboutToShow()
{
    BuildRecentMenu();
    if (!Documents().isEmpty())
        m_main.SetCommandEnabled(m_main.FileSaveAs1, true);
}

// ---------------------------------------------------------------------------
// Recent files and printing

void TDocManager::AddRecentFile(const QString &path)
{
    m_recent->AddRecentFile(path);
}

void TDocManager::BuildRecentMenu()
{
    QMenu *menu = m_main.MenuRecent;
    menu->clear();
    for (const TRecentFiles::MenuEntry &entry : m_recent->MenuEntries()) {
        QAction *item = menu->addAction(entry.caption);
        item->setStatusTip(entry.path);
        item->setToolTip(entry.path);
        item->setData(entry.path);
        const QString path = entry.path;
        connect(item, &QAction::triggered, this,
                [this, path] { ErrorGuard::run([this, path] { OpenRecentFile(path); }); });
    }
    menu->setEnabled(true);
}

void TDocManager::OpenRecentFile(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        OpenDataFile(path);
}

void TDocManager::FilePrintExecute()
{
    TFrmChild *child = ActiveDocument();
    if (!child)
        return;
    const QString path = child->Caption();
    m_print.SetRequestPath(path);
    if (path.endsWith(QLatin1Char('*'))) {
        Dialogs::message(QStringLiteral("请先保存数据文件！"));
        m_print.SetRequestPath(QString());
        return;
    }
    try {
        m_print.HandOffToPrinter(path);
    } catch (const KelvoError &) {
        Dialogs::message(QStringLiteral("请检查打印机是否准备就绪！"));
    }
}

// ---------------------------------------------------------------------------
// What the view's handlers ask

int TDocManager::documentCount()
{
    return int(Documents().size());
}

void TDocManager::setActiveModified(bool modified)
{
    if (TFrmChild *child = ActiveDocument())
        child->Modified = modified;
}

void TDocManager::setActivePageKeys(bool pageKeys)
{
    if (TFrmChild *child = ActiveDocument())
        child->PageKeys = pageKeys;
}

QString TDocManager::activeCaption()
{
    TFrmChild *child = ActiveDocument();
    return child ? child->Caption() : QString();
}

void TDocManager::setActiveCaption(const QString &caption)
{
    if (TFrmChild *child = ActiveDocument())
        child->SetCaption(caption);
}

QString TDocManager::activeTabCaption()
{
    TFrmChild *child = ActiveDocument();
    const int tab = child ? TabOf(child->Tag) : -1;
    return tab >= 0 ? m_main.TC->tabText(tab) : QString();
}

void TDocManager::setActiveTabCaption(const QString &caption)
{
    if (TFrmChild *child = ActiveDocument())
        SetTabCaption(child->Tag, caption);
}

void TDocManager::enableSaveAction(bool enabled)
{
    m_main.SetCommandEnabled(m_main.FileSave1, enabled);
}

bool TDocManager::inputValid()
{
    return m_main.InputValid;
}

void TDocManager::setInputValid(bool valid)
{
    m_main.InputValid = valid;
}
