#pragma once
#include "TFrmChild.h"
#include "TPrintHandOff.h"
#include "TViewHost.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QMdiSubWindow;
class TDataTree;
class TDocEditActions;
class TFrmMain;
class TRecentFiles;

// The life of the documents in the main window: New, Open, Save, Save As,
// Close, the tab strip, the document actions, the View and Window commands,
// the recent files and the print command. It also answers the view's event
// handlers about the active document.
class TDocManager : public QObject, public TViewHost {
    Q_OBJECT
public:
    explicit TDocManager(TFrmMain &main);
    ~TDocManager() override;

    TDataTree &DataTree() const { return *m_tree; }
    TDocEditActions &EditActions() const { return *m_edit; }
    TPrintHandOff &PrintHandOff() { return m_print; }

    // --- Documents ----------------------------------------------------------
    QList<TFrmChild *> Documents() const;     // window order
    TFrmChild *ActiveDocument() const;
    TFrmChild *FindDocument(const QString &path) const;   // caption less "*" equals path
    int DocumentCounter() const { return m_documentCounter; }
    TPageAlignment PageAlignment() const { return m_alignment; }

    TFrmChild *NewDocument(int kind);
    void OpenByKind(int kind);
    bool OpenDataFile(const QString &path);
    void FileSaveExecute();
    void FileSaveAs();
    void WindowCloseExecute();
    void WindowCloseAllExecute();
    bool CanCloseDocuments();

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

    // --- Rules on paths and captions -----------------------------------------
    static QString WithoutTrailingStar(const QString &caption);
    static QString FileNamePart(const QString &path);
    // The extension, upper-cased; for an exported file the inner one.
    static QString KindExtension(const QString &path);
    static bool IsExported(const QString &path);
    bool IsUntitled(const QString &caption) const;
    QString MappingFile(int kind) const;

    // --- TViewHost ------------------------------------------------------------
    int documentCount() override;
    void setActiveModified(bool modified) override;
    void setActivePageKeys(bool pageKeys) override;
    QString activeCaption() override;
    void setActiveCaption(const QString &caption) override;
    QString activeTabCaption() override;
    void setActiveTabCaption(const QString &caption) override;
    void enableSaveAction(bool enabled) override;
    bool inputValid() override;
    void setInputValid(bool valid) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WireCommands();
    void ConnectWindowEvents();
    void DocumentActivated(QMdiSubWindow *window);
    void FormClose(TFrmChild *child);
    void DiscardDocument(TFrmChild *child);
    void CheckPictures(TFrmChild *child);
    void SetTabCaption(int number, const QString &caption);
    void SetTabHint(int number, const QString &hint);
    void UpdateWindowMenu();
    void WindowMenuAboutToShow();
    void FileMenuAboutToShow();
    void Log(const QString &operation, const QString &object);
    void Arrange(Qt::Orientation orientation);
    void AfterDocumentClosed();
    void ScheduleMainCaption();
    void UpdateMainCaption();

    TFrmMain &m_main;
    TPrintHandOff m_print;
    std::unique_ptr<TRecentFiles> m_recent;
    std::unique_ptr<TDocEditActions> m_edit;
    std::unique_ptr<TDataTree> m_tree;
    int m_documentCounter = 0;
    TPageAlignment m_alignment = TPageAlignment::None;
    bool m_windowMenuShown = false;
    bool m_syncingTabs = false;
    bool m_captionPending = false;
};
