#include "TestRegistry.h"
#include "TestFiles.h"

#include "Dialogs.h"
#include "TMailDescription.h"
#include "WebCommon.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <windows.h>
#include <mapi.h>

namespace {

QByteArray hexGbk(const QString &text)
{
    return gbk(text).toHex();
}

// The lines the test MAPI32.DLL recorded for one call.
QByteArrayList recordedLines(const QString &record)
{
    QByteArrayList lines = readFile(record).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A text value of Wine's settings in this prefix; none removes it.
bool setWineSetting(const wchar_t *keyName, const wchar_t *name, const wchar_t *value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const LONG status = value ? RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                                               DWORD((wcslen(value) + 1) * sizeof(wchar_t)))
                              : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

const wchar_t *const DllOverrides = L"Software\\Wine\\DllOverrides";
const wchar_t *const WineBrowser = L"Software\\Wine\\WineBrowser";

} // namespace

// The mail hand-off through the MAPI32.DLL that the build puts beside this
// program, where the hand-off looks first; it records what it is given.
class TestMailHandOff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void messageAsMapiTakesIt_data();
    void messageAsMapiTakesIt();
    void systemMapiOfWine();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_record;
    QList<Dialogs::Request> m_shown;
};

void TestMailHandOff::initTestCase()
{
    // Windows takes the library beside the program first; Wine prefers its
    // own mapi32 unless told otherwise, before the first load (the
    // overrides key exists in every prefix, so a new value counts at once).
    QVERIFY(setWineSetting(DllOverrides, L"mapi32", L"native,builtin"));
    // Wine's own MAPI hands the message to the host's mail program: here to
    // one that does nothing.
    QVERIFY(setWineSetting(WineBrowser, L"Mailers", L"true"));
}

void TestMailHandOff::cleanupTestCase()
{
    setWineSetting(DllOverrides, L"mapi32", nullptr);
    setWineSetting(WineBrowser, L"Mailers", nullptr);
}

void TestMailHandOff::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_record = m_dir->filePath(QStringLiteral("mapi.txt"));
    qputenv("KELVO_MAPI_STUB_RECORD", QDir::toNativeSeparators(m_record).toLocal8Bit());
    m_shown.clear();
    Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *) {
        m_shown << request;
        return Dialogs::Reply{};
    });
}

void TestMailHandOff::cleanup()
{
    Dialogs::setResponder({});
    qunsetenv("KELVO_MAPI_STUB_RECORD");
    qunsetenv("KELVO_MAPI_STUB_RESULT");
}

void TestMailHandOff::messageAsMapiTakesIt_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<int>("result");
    QTest::newRow("handed over") << QStringLiteral("shencha@example.gov.cn") << true << int(SUCCESS_SUCCESS);
    QTest::newRow("typed address kept as typed") << QStringLiteral(" 审查 <a@b.cn>") << true << int(SUCCESS_SUCCESS);
    QTest::newRow("no address: no recipient") << QString() << true << int(SUCCESS_SUCCESS);
    QTest::newRow("no window: no compose dialog flag") << QStringLiteral("a@b.cn") << false << int(SUCCESS_SUCCESS);
    QTest::newRow("the user cancels") << QStringLiteral("a@b.cn") << true << int(MAPI_E_USER_ABORT);
    QTest::newRow("no mail program") << QStringLiteral("a@b.cn") << true << int(MAPI_E_FAILURE);
}

void TestMailHandOff::messageAsMapiTakesIt()
{
    QFETCH(QString, to);
    QFETCH(bool, withWindow);
    QFETCH(int, result);
    qputenv("KELVO_MAPI_STUB_RESULT", QByteArray::number(result));
    const QString copy = QStringLiteral("C:/用户/申请 一.dda.xml");
    const QString picture = QStringLiteral("D:/图片/广告.jpg");
    TMailDescription mail;
    mail.SetValue(QStringLiteral("to"), to);
    mail.SetValue(QStringLiteral("Subject"), QStringLiteral("广告审查申请"));
    mail.SetValue(QStringLiteral("body"), QString());
    mail.SetValue(QStringLiteral("attachment0"), copy);
    mail.SetValue(QStringLiteral("attachment1"), picture);
    QWidget window;
    QCOMPARE(SendMapiMail(withWindow ? &window : nullptr, mail), result);

    QByteArrayList expected{
        "session=0",
        withWindow ? "window=yes" : "window=no",
        // MAPI_LOGON_UI | MAPI_NEW_SESSION, and MAPI_DIALOG with a window.
        withWindow ? "flags=11" : "flags=3",
        "reserved=0",
        // Subject and no text, no type, date, thread or sender, flags 0.
        "message=0|" + hexGbk(QStringLiteral("广告审查申请")) + "|-|-|-|-|0|-",
    };
    if (to.isEmpty()) {
        expected << "recipients=0";
    } else {
        expected << "recipients=1"
                 << "recipient=0|1|" + hexGbk(to) + "|" + hexGbk(QStringLiteral("SMTP:") + to) + "|0|-";
    }
    // The copy first, then the picture; with no place in the text.
    expected << "files=2"
             << "file=0|0|4294967295|" + hexGbk(QStringLiteral("C:\\用户\\申请 一.dda.xml")) + "|"
                    + hexGbk(QStringLiteral("申请 一.dda.xml")) + "|-"
             << "file=0|0|4294967295|" + hexGbk(QStringLiteral("D:\\图片\\广告.jpg")) + "|"
                    + hexGbk(QStringLiteral("广告.jpg")) + "|-";
    QCOMPARE(recordedLines(m_record), expected);
    // Whatever the mail system answers is its own to show.
    QCOMPARE(m_shown.size(), 0);
}

void TestMailHandOff::systemMapiOfWine()
{
    // A program with no MAPI32.DLL of its own gets the system's. Wine's hands
    // the message to its browser as a mailto: address, attachments left out,
    // and answers success.
    QProcess helper;
    helper.start(QStringLiteral(KELVO_SYSTEM_MAIL), {QStringLiteral("C:\\windows\\win.ini")});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(helper.readAllStandardOutput().trimmed(), QByteArray("result=0"));
    // The test library beside this program was not the one taken.
    QVERIFY(!QFileInfo::exists(m_record));
}

KELVO_REGISTER_TEST(TestMailHandOff)
#include "TestMailHandOff.moc"
