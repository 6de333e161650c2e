#include "TestKelvoPrt.h"
#include "TestPictures.h"
#include "TestPrintParameters.h"
#include "TestReportEngine.h"
#include <QApplication>
#include <QFont>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    int failed = 0;
    {
        TestPrintParameters t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        TestReportEngine t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        TestPictures t;
        failed += QTest::qExec(&t, argc, argv);
    }
    {
        TestKelvoPrt t;
        failed += QTest::qExec(&t, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
