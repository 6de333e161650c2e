/*
 * Checks how a file path reaches a window that PlatformWindows has published under a class name
 * and a title. A sender looks the window up by these, gets an answer at once, and the path follows
 * as a file-open event when the receiver's event loop runs. ReceivingWindow records those events,
 * while sendCopyData builds the message by hand so that a test can choose its tag and bytes and
 * see the raw answer. Each test publishes a window of its own, and sending works only between
 * publishing and withdrawing.
 */
#include "TestRegistry.h"

#include "FileHandOver.h"
#include "PlatformMessageFilter.h"
#include "PlatformWindows.h"

#include <QFileOpenEvent>
#include <QTest>
#include <QWidget>

#include <windows.h>

#include <string>

namespace {

// Just the name handed to publishWindow and used again for the lookup; ReceivingWindow does
// nothing itself to bear it.
const QString WindowClass = QStringLiteral("TFrmMain");

// A published window that records the files handed to it.
class ReceivingWindow : public QWidget {
public:
    explicit ReceivingWindow(const QString &title) { setWindowTitle(title); }
    // In order of arrival, which the flood test relies on when it looks at the first and last
    // entry.
    QStringList opened;

protected:
    bool event(QEvent *event) override
    {
        // Only file-open events are kept back. The others must go on to QWidget, or showing and
        // closing the window would not work.
        if (event->type() == QEvent::FileOpen) {
            opened << static_cast<QFileOpenEvent *>(event)->file();
            return true;
        }
        return QWidget::event(event);
    }
};

// A WM_COPYDATA as any other process could send it.
LRESULT sendCopyData(QWidget &window, ULONG_PTR tag, const void *data, DWORD size)
{
    // Zeroed, then filled with exactly what the caller gives. The cast is needed because lpData is
    // not const, though a receiver of WM_COPYDATA must treat the data as read-only.
    COPYDATASTRUCT copy = {};
    copy.dwData = tag;
    copy.cbData = size;
    copy.lpData = const_cast<void *>(data);
    // SendMessageW returns only when the window has answered, so the data need not outlive the
    // call and the result is the receiver's own answer. winId() creates the native handle if the
    // widget has none yet.
    return SendMessageW(reinterpret_cast<HWND>(window.winId()), WM_COPYDATA, 0,
                        reinterpret_cast<LPARAM>(&copy));
}

} // namespace

class TestWindowHandOver : public QObject {
    Q_OBJECT

private slots:
    void fileReachesWindow_data();
    void fileReachesWindow();
    void foreignDataRefused_data();
    void foreignDataRefused();
    void floodAnsweredBusy();
    void foundWhileCaptionNamesDocument();
    void closedByTitleWhileCaptionNamesDocument();
};

void TestWindowHandOver::fileReachesWindow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("received");
    QTest::newRow("plain") << QStringLiteral("C:/Users/user/a.dda") << QStringLiteral("C:/Users/user/a.dda");
    QTest::newRow("Chinese name with blanks") << QStringLiteral("C:/用户/广告 申请 表.dda")
                                              << QStringLiteral("C:/用户/广告 申请 表.dda");
    // Backslashes go in and forward slashes are expected out, the form Qt uses for paths.
    QTest::newRow("backslashes") << QStringLiteral("C:\\data\\b.dma") << QStringLiteral("C:/data/b.dma");
    // 3 + 3000 + 4 = 3007 characters, far beyond the classic Windows limit of 260.
    const QString longPath = QStringLiteral("C:/") + QString(3000, QLatin1Char('x')) + QStringLiteral(".dma");
    QTest::newRow("a long path") << longPath << longPath;
}

void TestWindowHandOver::fileReachesWindow()
{
    QFETCH(QString, path);
    QFETCH(QString, received);
    PlatformWindows platform;
    const QString title = QStringLiteral("接收文件");
    // With nothing published yet, sending has to report failure.
    QVERIFY(!platform.sendOpenFile(WindowClass, title, path));

    ReceivingWindow window(title);
    platform.publishWindow(&window, WindowClass, title);
    QVERIFY(platform.sendOpenFile(WindowClass, title, path));
    // Delivered from the event loop, not while the sender waits.
    QVERIFY(window.opened.isEmpty());
    // The whole list is compared, so an altered path or an additional one does not pass.
    QTRY_COMPARE(window.opened, QStringList{received});

    // The widget still exists after this, so the failure that follows comes from the withdrawal
    // alone.
    platform.withdrawWindow(&window);
    QVERIFY(!platform.sendOpenFile(WindowClass, title, path));
}

void TestWindowHandOver::foreignDataRefused_data()
{
    QTest::addColumn<quintptr>("tag");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qintptr>("answer");
    // Raw UTF-16 bytes with no closing zero: wchar_t has two bytes on Windows, so the 8 characters
    // of "C:\a.dda" give 16 bytes.
    const auto utf16 = [](const QString &text) {
        const std::wstring wide = text.toStdWString();
        return QByteArray(reinterpret_cast<const char *>(wide.data()), qsizetype(wide.size() * sizeof(wchar_t)));
    };
    const quintptr ours = PlatformMessageFilter::OpenFileTag;
    const qintptr refused = PlatformMessageFilter::Refused;
    QTest::newRow("accepted") << ours << utf16(QStringLiteral("C:\\a.dda")) << qintptr(PlatformMessageFilter::Taken);
    // A tag that is not ours expects plain 0, the usual answer for a message nobody handled, and
    // not the Refused value.
    QTest::newRow("another program's message") << quintptr(1) << utf16(QStringLiteral("C:\\a.dda")) << qintptr(0);
    QTest::newRow("nothing") << ours << QByteArray() << refused;
    QTest::newRow("a relative path") << ours << utf16(QStringLiteral("a.dda")) << refused;
    QTest::newRow("a command") << ours << utf16(QStringLiteral("cmd /c del C:\\a.dda")) << refused;
    // One byte is cut off, leaving 15, which cannot be a whole number of two-byte characters.
    QTest::newRow("half a character") << ours << utf16(QStringLiteral("C:\\a.dda")).chopped(1) << refused;
    QTest::newRow("a zero inside") << ours << utf16(QStringLiteral("C:\\a.dda") + QChar(0) + QStringLiteral("x"))
                                   << refused;
    // The drive and backslash come on top of the filler, so this is MaxPathLength + 3 characters.
    QTest::newRow("longer than a path can be")
        << ours << utf16(QStringLiteral("C:\\") + QString(PlatformMessageFilter::MaxPathLength, QLatin1Char('x')))
        << refused;
}

void TestWindowHandOver::foreignDataRefused()
{
    QFETCH(quintptr, tag);
    QFETCH(QByteArray, data);
    QFETCH(qintptr, answer);
    PlatformWindows platform;
    const QString title = QStringLiteral("接收文件");
    ReceivingWindow window(title);
    platform.publishWindow(&window, WindowClass, title);
    QCOMPARE(qintptr(sendCopyData(window, tag, data.constData(), DWORD(data.size()))), answer);
    // Runs the event loop for a while. Without it nothing could have been delivered yet, and the
    // count of 0 for refused data would prove nothing.
    QTest::qWait(50);
    QCOMPARE(window.opened.size(), answer == PlatformMessageFilter::Taken ? 1 : 0);
}

void TestWindowHandOver::floodAnsweredBusy()
{
    PlatformWindows platform;
    const QString title = QStringLiteral("接收文件");
    ReceivingWindow window(title);
    platform.publishWindow(&window, WindowClass, title);
    // Nothing is delivered until the event loop runs: the queue fills.
    for (int i = 0; i < FileHandOver::MaxWaiting; ++i)
        QVERIFY(platform.sendOpenFile(WindowClass, title, QStringLiteral("C:/f%1.dda").arg(i)));
    // Sent by hand first, because the true or false of sendOpenFile cannot tell a full queue from
    // refused data.
    const QString extra = QStringLiteral("C:/extra.dda");
    const std::wstring wide = extra.toStdWString();
    QCOMPARE(qintptr(sendCopyData(window, PlatformMessageFilter::OpenFileTag, wide.data(),
                                  DWORD(wide.size() * sizeof(wchar_t)))),
             qintptr(PlatformMessageFilter::Busy));
    QVERIFY(!platform.sendOpenFile(WindowClass, title, extra));
    // The waiting files arrive from the oldest on, and the one turned away was dropped, not kept
    // for later.
    QTRY_COMPARE(window.opened.size(), FileHandOver::MaxWaiting);
    QCOMPARE(window.opened.first(), QStringLiteral("C:/f0.dda"));
    QVERIFY(!window.opened.contains(extra));
    // Taken again once the queue is done.
    QVERIFY(platform.sendOpenFile(WindowClass, title, extra));
    // last() needs a list that is not empty, which the files delivered above ensure.
    QTRY_COMPARE(window.opened.last(), extra);
}

void TestWindowHandOver::foundWhileCaptionNamesDocument()
{
    PlatformWindows platform;
    const QString title = QStringLiteral("Velmarin");
    ReceivingWindow window(title);
    platform.publishWindow(&window, WindowClass, title);
    // A maximized document puts its path into the main window's caption.
    window.setWindowTitle(QStringLiteral("Velmarin - [C:/data/a.dda]"));
    // The lookup goes by the title given to publishWindow, not by the caption as it now reads.
    QVERIFY(platform.findWindow(WindowClass, title));
    QVERIFY(platform.sendOpenFile(WindowClass, title, QStringLiteral("C:/data/b.dda")));
    QTRY_COMPARE(window.opened, QStringList{QStringLiteral("C:/data/b.dda")});
    // Beginning with the published title is not enough for a match.
    QVERIFY(!platform.findWindow(WindowClass, QStringLiteral("Velmarin - [C:/data/other.dda]")));
    platform.withdrawWindow(&window);
    QVERIFY(!platform.findWindow(WindowClass, title));
}

// The updater closes the main program by its title alone, whatever document
// the caption names.
void TestWindowHandOver::closedByTitleWhileCaptionNamesDocument()
{
    PlatformWindows platform;
    const QString title = QStringLiteral("Velmarin");
    ReceivingWindow window(title);
    platform.publishWindow(&window, WindowClass, title);
    window.setWindowTitle(QStringLiteral("Velmarin - [C:/data/a.dda]"));
    window.show();
    // The window has to be on screen before the close is sent, or the wait for it to be invisible
    // would succeed at once.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An empty class name leaves the title as the only thing to match.
    QVERIFY(platform.findWindow(QString(), title));
    QVERIFY(platform.sendClose(QString(), title));
    QTRY_VERIFY(!window.isVisible());
    // Closing hides the widget without destroying it, so its pointer is still good for the
    // withdrawal.
    platform.withdrawWindow(&window);
    QVERIFY(!platform.findWindow(QString(), title));
}

KELVO_REGISTER_TEST(TestWindowHandOver)
#include "TestWindowHandOver.moc"
