#pragma once
#include "TFormCheck.h"
#include "TWholeFormCheck.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAction;
class TDocManager;
class TDocument;
class TFrmCheckResults;
class TFrmMain;

// The whole-form check in the main window: the command "检查填写" (F7) of the
// 工具 menu, the panel "检查结果" that follows the document as it is edited,
// the jump from an entry to its field, and the question before a data file
// with problems is printed or handed in.
class TCheckCommands : public QObject {
    Q_OBJECT
public:
    TCheckCommands(TFrmMain &main, TDocManager &documents);
    ~TCheckCommands() override;

    // Checks the active document and shows the panel.
    void CheckFormExecute();
    // False when the user chose 返回修改: the panel then shows the problems.
    bool MayHandOff(const QString &dataFile);
    // Scrolls the document window to the field, shows its page and gives it
    // the focus; a file that is not open is opened first.
    void GoToField(const QString &path, int tag);

    QAction *CheckForm = nullptr;
    TFrmCheckResults *Results() const { return m_results; }

private:
    void ShowPanel();
    void ShowDocumentProblems(TDocument *document, const QList<TFormProblem> &problems);
    void ShowFileProblems(const QString &path, const QList<TFormProblem> &problems);
    QList<TFormProblem> Check(TDocument *document);
    void Refresh();
    void DocumentEdited(TDocument *document);
    void FocusField(TDocument *document, int tag);

    TFrmMain &m_main;
    TDocManager &m_documents;
    TWholeFormCheck m_check;
    TFrmCheckResults *m_results = nullptr;
    QPointer<TDocument> m_shown;   // the document the panel shows
    bool m_showsFile = false;      // it shows a file from the tree instead
    bool m_shownOnce = false;
    QTimer m_refresh;
};
