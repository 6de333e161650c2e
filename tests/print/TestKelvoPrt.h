#pragma once
#include <QObject>
#include <QTemporaryDir>

class QProcess;

// The real KelvoPrt program with real hand-off files in a temporary folder.
class TestKelvoPrt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void anotherInstance();
    void staleLock();
    void pdfSeam_data();
    void pdfSeam();
    void samplesPrintAsBefore_data();
    void samplesPrintAsBefore();
    void longContentGoesOnSheets();
    void pictureAskedThroughTheSeam_data();
    void pictureAskedThroughTheSeam();

private:
    QString newFolder(const QString &name);
    void start(QProcess &process, const QString &work, const QString &runtime, const QString &answers = QString(),
               const QString &pdf = QString());
    // A working folder with the hand-off file (%WORK% and %FIX% replaced) and
    // the data file copied from a fixture; returns the folder.
    QString prepare(const QString &handOff, const QString &dataSource, const QString &dataName);
    // Prints dataFile with the shipped kinds through the PDF seam; returns
    // the PDF's text, pages separated by form feeds.
    QString printShipped(const QString &dataFile, const QString &answers = QString());
    // Starts an instance that shows an error box and then keeps its window open.
    void startStaying(QProcess &process, const QString &runtime);

    QTemporaryDir m_tmp;
    int m_folders = 0;
};
