/*
 * Checks how an edit with the prefix YP- carries one value through three forms: the text on
 * screen, the value the control reports and the text saved in the data file. buildView writes a
 * one-page template and a field map and loads the view from them. A test then fills the edit from
 * a data file or by typing, and savedNumber saves through the panel's binding and reads the number
 * back. buildView has to run first, because it creates both the panel and the map the later steps
 * use.
 */
#include "DataFile.h"
#include "TViewBinding.h"
#include "ElementPath.h"
#include "LoadView.h"
#include "FormTestSupport.h"
#include "XmlDocument.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// An edit with a fixed prefix stores prefix + what the user typed, whatever
// the file held before; the user never types the prefix.
class TestFieldPrefix : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<FakeViewHost> m_host;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    QLineEdit *buildView(const QString &defaultValue = QString())
    {
        m_panel = std::make_unique<QWidget>();
        // A null default leaves the attribute out of the template; an empty but non-null string
        // would still write it.
        const QString extra = defaultValue.isNull() ? QString() : QStringLiteral(" defaultvalue=\"%1\"").arg(defaultValue);
        writeGbXml(path("t.xml"),
                   QStringLiteral("<root><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" width=\"640\" "
                                  "height=\"903\"><f type=\"edit\" name=\"EdtPDAID\" tag=\"101120\" left=\"30\" top=\"0\" "
                                  "width=\"90\" height=\"20\" prefix=\"YP-\"%1/></p></view></root>")
                       .arg(extra));
        // Maps tag 101120 to the element ApplyNo inside AdvInfo, the place savedNumber reads and
        // the load test fills.
        writeFile(path("dataprint.ini"), gbk("[data]\r\n101120=Session_AdvInfo_ApplyNo\r\n"));
        LoadView(path("t.xml"), m_panel.get());
        return m_panel->findChild<QLineEdit *>(QStringLiteral("EdtPDAID"));
    }

    QString savedNumber()
    {
        // Reads the saved XML directly instead of loading it into the view, so a prefix missing
        // from the file cannot be hidden by the view.
        TViewBinding::forPanel(m_panel.get())->saveTo(path("dataprint.ini"), path("out.dda"));
        const XmlDocument saved = XmlDocument::load(path("out.dda"));
        return ElementPath::GetNodeText(saved.root(), ElementPath::SplitPath("Session_AdvInfo_ApplyNo"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_host = std::make_unique<FakeViewHost>();
    }

    void cleanup()
    {
        // Undoes the setup in reverse: the panel was built while the host existed and is destroyed
        // before it.
        m_panel.reset();
        m_host.reset();
    }

    void storedValueBeginsWithThePrefix_data()
    {
        QTest::addColumn<QString>("stored");   // null: the element is missing
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("a number as saved") << QStringLiteral("YP-20260002") << QStringLiteral("20260002")
                                           << QStringLiteral("YP-20260002");
        QTest::newRow("an older file whose prefix was typed over")
            << QStringLiteral("20260002") << QStringLiteral("20260002") << QStringLiteral("YP-20260002");
        QTest::newRow("the prefix alone") << QStringLiteral("YP-") << QString() << QStringLiteral("YP-");
        // One leading YP- is taken off for display, leaving YP-7, and one is put back on saving,
        // so the stored text survives unchanged.
        QTest::newRow("the prefix twice keeps one") << QStringLiteral("YP-YP-7") << QStringLiteral("YP-7")
                                                    << QStringLiteral("YP-YP-7");
        // YX-1 does not begin with YP-, so nothing is removed and the whole text follows the
        // prefix.
        QTest::newRow("another kind's prefix is text") << QStringLiteral("YX-1") << QStringLiteral("YX-1")
                                                       << QStringLiteral("YP-YX-1");
        QTest::newRow("element missing") << QString() << QString() << QStringLiteral("YP-");
    }

    void storedValueBeginsWithThePrefix()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QLineEdit *edit = buildView();
        QVERIFY(edit);
        // A null value leaves AdvInfo empty, so the load meets a missing element, not one with
        // empty text.
        const QString element = stored.isNull() ? QString() : QStringLiteral("<ApplyNo>%1</ApplyNo>").arg(stored);
        writeGbXml(path("in.dda"), QStringLiteral("<Session><AdvInfo>%1</AdvInfo></Session>").arg(element));
        TViewBinding::forPanel(m_panel.get())->loadFrom(path("dataprint.ini"), path("in.dda"));
        QCOMPARE(edit->text(), shown);
        // The control reports prefix and text together before any save, even when the edit shows
        // nothing.
        QCOMPARE(GetControlValue(m_panel.get(), 101120), saved);
        QCOMPARE(savedNumber(), saved);
    }

    void typedTextFollowsThePrefix()
    {
        QLineEdit *edit = buildView(QStringLiteral("YP-"));
        QVERIFY(edit);
        // A template default that repeats the prefix does not show it twice.
        QCOMPARE(edit->text(), QString());
        typeText(edit, QStringLiteral("20260002"));
        QCOMPARE(savedNumber(), QStringLiteral("YP-20260002"));
    }
};

KELVO_REGISTER_TEST(TestFieldPrefix)
#include "TestFieldPrefix.moc"
