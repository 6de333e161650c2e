#pragma once
#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>

class IniFile;
class QLabel;
class TMyPrint;

// The main window of KelvoPrt. The whole print runs while it is created;
// it is shown only when an error stopped the print, and stays until closed.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // Reads the hand-off file in workingFolder (the current folder when empty).
    explicit TForm2(const QString &workingFolder = QString(), QWidget *parent = nullptr);
    ~TForm2() override;

    // True when the print ended normally and the program should end.
    bool finished() const { return m_finished; }

    // KELVO_PRINT_PDF names a file: the report goes there instead of to the
    // set-up window, and the window never shows (tests drive the program so).
    bool writesPdf() const { return !m_pdfOutput.isEmpty(); }
    bool pdfWritten() const;

    QLabel *Label1 = nullptr;

    QString DataFile;
    // The report project of each kind, by the extension of its data files.
    QHash<QString, QString> Projects;

private:
    void FormCreate(const QString &workingFolder);
    void readHandOff(const QString &workingFolder);

    std::unique_ptr<IniFile> m_handOff;
    std::unique_ptr<TMyPrint> MyPrint;
    bool m_finished = false;
    QString m_pdfOutput;
};
