/*
 * Checks that a command run under ErrorGuard turns whatever escapes it into one error dialog and a
 * false result, and that the dialog carries the current title. Each test function gets a fresh
 * DialogScript from init, goes through ErrorGuard and then reads back the requests the script
 * recorded. The title outlasts a test, so cleanup clears it.
 */
#include "TestRegistry.h"

#include "DialogScript.h"
#include "ErrorGuard.h"

#include <QTest>
#include <memory>
#include <stdexcept>

class TestErrorGuard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportsWhatEscapes_data();
    void reportsWhatEscapes();
    void commandWithoutErrorShowsNothing();
    void titleDefaultsToApplication();

private:
    std::unique_ptr<DialogScript> m_dialogs;
};

void TestErrorGuard::init()
{
    m_dialogs = std::make_unique<DialogScript>();
}

void TestErrorGuard::cleanup()
{
    m_dialogs.reset();
    // titleDefaultsToApplication counts on no title being left over, whichever test ran before it.
    ErrorGuard::setTitle(QString());
}

// thrown picks the branch in reportsWhatEscapes: 0 is a KelvoError built from the row's text, 1 a
// std::invalid_argument, 2 a plain int. An int carries no message, so its row expects a general
// text.
void TestErrorGuard::reportsWhatEscapes_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("text");
    QTest::newRow("system error") << 0 << QStringLiteral("无法读取 config.ini：权限不够");
    QTest::newRow("standard exception") << 1 << QStringLiteral("stoi");
    QTest::newRow("anything else") << 2 << QStringLiteral("未知错误");
}

void TestErrorGuard::reportsWhatEscapes()
{
    QFETCH(int, thrown);
    QFETCH(QString, text);
    ErrorGuard::setTitle(QStringLiteral("广告审查申请表打印输出"));
    bool after = false;
    const bool ok = ErrorGuard::run([&] {
        if (thrown == 0)
            throw KelvoError(text);
        if (thrown == 1)
            throw std::invalid_argument("stoi");
        throw 42;
        after = true;
    });
    QVERIFY(!ok);
    QVERIFY(!after);
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests()[0].kind, Dialogs::Kind::Error);
    QCOMPARE(m_dialogs->requests()[0].text, text);
    QCOMPARE(m_dialogs->requests()[0].title, QStringLiteral("广告审查申请表打印输出"));
}

void TestErrorGuard::commandWithoutErrorShowsNothing()
{
    int runs = 0;
    QVERIFY(ErrorGuard::run([&] { ++runs; }));
    // The counter shows that the command ran exactly once; a true result alone would not prove it.
    QCOMPARE(runs, 1);
    QVERIFY(m_dialogs->requests().isEmpty());
}

void TestErrorGuard::titleDefaultsToApplication()
{
    QCOMPARE(ErrorGuard::title(), QStringLiteral("KelvoTest"));
    ErrorGuard::setTitle(QStringLiteral("Velmarin"));
    QCOMPARE(ErrorGuard::title(), QStringLiteral("Velmarin"));
    ErrorGuard::report(QStringLiteral("坏的数据"));
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests()[0].title, QStringLiteral("Velmarin"));
    QCOMPARE(m_dialogs->requests()[0].text, QStringLiteral("坏的数据"));
}

KELVO_REGISTER_TEST(TestErrorGuard)

#include "TestErrorGuard.moc"
