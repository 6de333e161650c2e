#pragma once
#include "TFrmChild.h"
#include "TPrintHandOff.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct DataFileKind;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class TDocument;
class TSession;
class TRecentFiles;
class TRecoveryStore;

// The life of the documents: New, Open, Save, Save As, Close, the tab strip,
// the View and Window commands on document windows, the recent files and the
// print command. It owns the document objects, fills the document area and
// the tab strip, reads the program's state from the session (kinds, folders,
// settings, log) and tells the window through its signals what its actions
// should show.
class TDocManager : public QObject {
    Q_OBJECT
public:
    TDocManager(TSession &session, QMdiArea *area, QTabBar *tabs, QMenu *recentMenu);
    ~TDocManager() override;

    TPrintHandOff &PrintHandOff() { return m_print; }

    // --- Documents ----------------------------------------------------------
    QList<TDocument *> Documents() const;     // window order
    QList<TFrmChild *> Windows() const;       // window order
    TDocument *ActiveDocument() const;
    TFrmChild *ActiveWindow() const;
    TFrmChild *WindowOf(const TDocument *document) const;
    // The open document of that file (exact comparison), if any.
    TDocument *FindDocument(const QString &path) const;
    // A document window is open (one being built or closed included).
    bool HasDocuments() const { return !Windows().isEmpty(); }
    // Some open document holds changes that are not on disk.
    bool HasUnsavedChanges() const;
    int DocumentCounter() const { return m_documentCounter; }
    TPageAlignment PageAlignment() const { return m_alignment; }

    TFrmChild *NewDocument(int kind);
    void OpenByKind(int kind);
    // Opens a file as the Open command does; also the way in for a file named
    // on the command line or handed over by a second start.
    bool OpenDataFile(const QString &path);
    void FileSaveExecute();
    void FileSaveAs();
    void WindowCloseExecute();
    void WindowCloseAllExecute();
    // Asks every document, in window order, whether it may close.
    bool CanCloseDocuments();
    // Closes every document window, each asking about its changes; true when
    // none is left open.
    bool CloseAllDocuments();

    // The main window's caption: "Velmarin", followed by the active document's
    // caption in brackets while that document is maximised.
    QString MainCaption() const;

    // --- Tab strip and activation -------------------------------------------
    void SelectDocumentTab(int number);
    void RemoveDocumentTab(int number);
    void ShowDocument(int number);
    void TCChange(int index);
    void ApplyExportedFileRule();
    int TabOf(int number) const;

    // --- View and Window menus ----------------------------------------------
    void RunViewCommand(void (TFrmChild::*command)());
    void Align(TPageAlignment mode);
    void TileHorizontally();
    void TileVertically();
    void Cascade();

    // --- Recent files and printing ------------------------------------------
    void AddRecentFile(const QString &path);
    void BuildRecentMenu();
    void OpenRecentFile(const QString &path);
    void FilePrintExecute();
    // Asked before a data file is printed or handed in: false when the
    // command is to end here (the user went back to correct the form).
    using HandOffCheck = std::function<bool(const QString &dataFile)>;
    void SetHandOffCheck(HandOffCheck check) { m_handOffCheck = std::move(check); }
    bool MayHandOff(const QString &dataFile) const { return !m_handOffCheck || m_handOffCheck(dataFile); }

    QString MappingFile(int kind) const;

    // --- Recovery after a crash -----------------------------------------------
    TRecoveryStore &Recovery() { return *m_recovery; }
    // Offers the copies an earlier run left behind and opens the ones the
    // user keeps, each under its own path (or untitled) and modified.
    void RestoreLeftCopies();

    // A path holding a character outside code page 936 cannot be handed on.
    static const QString UnstorablePathMessage;

signals:
    // All document actions on or off (EnableDocumentActions).
    void DocumentActionsChanged(bool enabled);
    void SaveActionChanged(bool enabled);
    // A document window came or went.
    void DocumentCountChanged(int count);
    // The caption MainCaption() gives may have changed.
    void MainCaptionChanged();
    // A file was written under a new name.
    void TreeRefreshRequested();
    // The active document window's zoom changed, or another window became active.
    void ActiveZoomChanged();
    // The user changed a field of a document.
    void DocumentEdited(TDocument *document);
    // Another document window became the active one, or the last one closed.
    void ActiveDocumentChanged();

private:
    class ViewHost;

    TDocument *DocumentOf(const TFrmChild *child) const;
    void ViewChanged(TFrmChild *child);
    void ShowDocumentState(TDocument *document);
    void SaveStateWanted(TFrmChild *child);
    void WindowZoomed(TFrmChild *child);
    void DocumentActivated(QMdiSubWindow *window);
    void FormClose(TFrmChild *child);
    void DropDocument(TDocument *document);
    void DiscardDocument(TFrmChild *child);
    void CheckPictures(TFrmChild *child);
    QString AskSaveAsPath(const DataFileKind &kind);
    // Save of the active document; the log names it as logCaption.
    void Save(const QString &logCaption);
    // The window its dialogs belong to.
    QWidget *DialogParent() const;
    void Log(const QString &operation, const QString &object);
    void Arrange(Qt::Orientation orientation);
    void AfterDocumentClosed();
    void EnableDocumentActions(bool on);
    void EnableSave(bool on);
    void DocumentStateChanged(TDocument *document);
    bool RestoreCopy(const QString &dataFile, const QString &path, const QString &extension);

    TSession &m_session;
    QMdiArea *m_area;
    QTabBar *m_tabs;
    QMenu *m_recentMenu;
    TPrintHandOff m_print;
    std::unique_ptr<TRecentFiles> m_recent;
    std::unique_ptr<TRecoveryStore> m_recovery;
    std::vector<std::unique_ptr<TDocument>> m_documents;
    int m_documentCounter = 0;
    TPageAlignment m_alignment = TPageAlignment::None;
    bool m_syncingTabs = false;
    HandOffCheck m_handOffCheck;
};
