#pragma once
#include <QObject>
#include <QString>

class QAction;
class QMenu;

// The Help menu's documents: "使用说明" opens the compiled manual Kelvo.chm,
// and help.ini lists further documents of the help folder, which become items
// of the menu. Every document is opened by the program the desktop associates
// with it; one that cannot be opened shows nothing.
class THelpMenu : public QObject {
    Q_OBJECT
public:
    // helpPath: the help folder, with its trailing separator.
    THelpMenu(QMenu *menu, const QString &helpPath, QObject *parent = nullptr);

    static const QString ManualFile;    // "Kelvo.chm"

    // Appends a separator and one item per existing document of help.ini
    // (run once, at start-up).
    void HelpInit();
    // The click of an appended item: opens the item's document.
    void HelpOpenFile(QObject *sender);
    // "使用说明": Kelvo.chm, or, when the desktop has no program for it, the
    // first HTML page of help.ini, so that the manual still opens.
    void HelpContents();

    // The document behind an appended item ("" for anything else).
    static QString DocumentOf(const QAction *item);

private:
    QString DocumentPath(const QString &relative) const;
    static void Open(const QString &document);

    QMenu *m_menu;
    QString m_helpPath;
    QString m_firstPage;
};
