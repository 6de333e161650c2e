/*
 * Runs nine test groups one after another in a single process and returns the sum of their
 * results, so zero means that all passed.
 */
#include "DocsTestSupport.h"

#include <QApplication>

int runRecentFilesTests(int argc, char **argv);
int runPrintHandOffTests(int argc, char **argv);
int runFrmChildTests(int argc, char **argv);
int runDocumentsTests(int argc, char **argv);
int runApplicantFillTests(int argc, char **argv);
int runFileTreeModelTests(int argc, char **argv);
int runDataTreeTests(int argc, char **argv);
int runDocumentTests(int argc, char **argv);
int runSubmitCommandsTests(int argc, char **argv);

// One executable for the document commands; each group is its own test class.
int main(int argc, char **argv)
{
    prepareTestEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velmarin"));
    int failures = 0;
    // Each group gets the same arguments, and a failing one does not stop those after it.
    for (auto run : {runDocumentTests, runRecentFilesTests, runPrintHandOffTests, runFrmChildTests, runApplicantFillTests,
                     runDocumentsTests, runFileTreeModelTests, runDataTreeTests, runSubmitCommandsTests})
        failures += run(argc, argv);
    return failures;
}
