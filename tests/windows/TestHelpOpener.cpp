#include "TestRegistry.h"

#include "DesktopOpener.h"
#include "ShellRun.h"

#include <QTest>

#include <windows.h>

namespace {

// The HTML Help viewer's frame window, once it is up.
HWND helpWindow()
{
    return FindWindowW(L"HH Parent", nullptr);
}

} // namespace

class TestHelpOpener : public QObject {
    Q_OBJECT

private slots:
    void manualShownInHtmlHelp();
};

void TestHelpOpener::manualShownInHtmlHelp()
{
    const QString manual = QStringLiteral(KELVO_MANUAL_CHM);
    QVERIFY2(QFileInfo::exists(manual), qPrintable(manual));
    QVERIFY(!helpWindow());
    // Where no opener is recorded, the manual goes to HTML Help itself.
    QVERIFY(ShellRun::openHelpFile(manual));
    QTRY_VERIFY(helpWindow());
    PostMessageW(helpWindow(), WM_CLOSE, 0, 0);
    QTRY_VERIFY(!helpWindow());
    // A file HTML Help cannot show is not taken for shown.
    QVERIFY(!DesktopOpener::openCompiledHelp(QStringLiteral("C:/no such folder/Kelvo.chm")));
}

KELVO_REGISTER_TEST(TestHelpOpener)
#include "TestHelpOpener.moc"
