#include "DocsTestSupport.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TRecoveryStore.h"
#include "TextCodec.h"
#include "TypedText.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

// A document's recovery copy lives exactly as long as its unsaved changes.
class TestRecoveryCopies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyGoesWithTheChanges_data();
    void copyGoesWithTheChanges();
    void copyOnlyOfChanges();

private:
    QStringList copies() const
    {
        return QDir(m_main->Docs().Recovery().folder()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }
    // Takes the copies that are due, as the timer would, and waits for the disk.
    void settle()
    {
        m_main->Docs().Recovery().writeDue();
        m_main->Docs().Recovery().waitForWrites();
    }
    void typeName(TFrmChild *child, const QString &text)
    {
        auto *edit = child->Panel->findChild<QLineEdit *>(QStringLiteral("EdtName"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        typeText(edit, text);
    }

    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestRecoveryCopies::init()
{
    m_install = docsInstallation();
    m_dialogs = std::make_unique<DialogScript>();
    m_main = MainWindowRun::show(*m_install, QSize(1200, 800), true);
}

void TestRecoveryCopies::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_install.reset();
}

void TestRecoveryCopies::copyGoesWithTheChanges_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("saved") << "save";
    QTest::newRow("changes discarded") << "discard";
}

void TestRecoveryCopies::copyGoesWithTheChanges()
{
    QFETCH(QString, end);
    const QString path = writeDataFile(*m_install, QStringLiteral("a.dda"), QStringLiteral("甲"));
    const QByteArray onDisk = readFile(path);
    QVERIFY(m_main->OpenDataFile(path));
    TFrmChild *child = m_main->Docs().ActiveWindow();
    typeName(child, QStringLiteral("板蓝根"));
    settle();
    const QStringList made = copies();
    QCOMPARE(made.size(), 1);
    // The copy is what Save would write; the data file and its folder are untouched.
    const QString data = m_main->Docs().Recovery().folder() + QFileInfo(made.at(0)).completeBaseName()
        + QStringLiteral(".dda");
    QVERIFY(TextCodec::decode(readFile(data)).contains(QStringLiteral("<AdvName>板蓝根</AdvName>")));
    QCOMPARE(readFile(path), onDisk);
    QCOMPARE(QDir(m_install->data()).entryList(QDir::Files), QStringList{"a.dda"});

    if (end == QLatin1String("save")) {
        m_main->FileSave1->trigger();
        QVERIFY(!child->Document()->Modified());
    } else {
        m_dialogs->answer(Dialogs::Answer::Ok);
        QVERIFY(child->close());
    }
    settle();
    QVERIFY(copies().isEmpty());
    QVERIFY(!QFile::exists(data));
}

// A new document holds nothing to recover until the user types.
void TestRecoveryCopies::copyOnlyOfChanges()
{
    TFrmChild *child = m_main->Docs().NewDocument(0);
    settle();
    QVERIFY(copies().isEmpty());
    typeName(child, QStringLiteral("新药"));
    settle();
    QCOMPARE(copies().size(), 1);
}

KELVO_REGISTER_TEST(TestRecoveryCopies)

#include "TestRecoveryCopies.moc"
