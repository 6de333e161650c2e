#pragma once
#include <QObject>
#include <QTemporaryDir>
#include <memory>

class TMyPrint;

// The report parameters built from a data file and a kind's mapping.
class TestPrintParameters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paramList();
    void build_data();
    void build();
    void buildErrors_data();
    void buildErrors();
    void namesTwice_data();
    void namesTwice();

private:
    // A kind folder with that section "print" and a data file with that
    // body, loaded into a print driver whose two projects lie there.
    std::unique_ptr<TMyPrint> prepare(const QString &printSection, const QString &body);

    QTemporaryDir m_tmp;
    int m_cases = 0;
};
