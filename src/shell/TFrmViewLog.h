#pragma once
#include <QDialog>

class QHeaderView;
class QTableView;
class QMenuBar;
class QPushButton;
class QWidget;
class TLogLines;
class TSysLog;

// The log viewer: the log file's lines under a four-column header, with
// saving a copy and clearing. Created once with the log and reused.
class TFrmViewLog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmViewLog(TSysLog &log);

    // Replaces the list with the lines of the file, read as they are shown.
    void LoadFromFile(const QString &path);
    // Empties the list and gives back what it took.
    void ReleaseLines();
    QStringList Lines() const;
    TLogLines *LogLines() const { return m_lines; }

    QMenuBar *MainMenu1 = nullptr;
    QAction *MenuSave = nullptr;
    QAction *MenuClear = nullptr;
    QAction *MenuExit = nullptr;
    QHeaderView *HeaderControl1 = nullptr;
    QTableView *ListBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateMenu();
    void CreateHeader();
    void CreateButtons();
    void UseFreshRowHeader();

    TSysLog &m_log;
    TLogLines *m_lines = nullptr;
};
