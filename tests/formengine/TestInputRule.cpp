/*
 * Checks what happens when a form's line edit is left: the rule for its kind judges the text,
 * records a verdict under the control's tag in the panel's data, and shows a message if the text
 * is refused. The table-driven test and the two-document test run the rule directly through a
 * helper, while one test moves real keyboard focus between fields of a loaded view. Dialogs are
 * captured by a script object, renewed with the host around each test run, so message counts start
 * from zero. Verdicts are read back through the data's validity calls.
 */
#include "ControlTag.h"
#include "LoadView.h"
#include "TControlEvents.h"
#include "TCreateView.h"
#include "TFormData.h"
#include "TViewBinding.h"
#include "TInputRule.h"
#include "FormTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// Lets the enum pass through QTest's data columns, which need a registered metatype. It has to
// stand at global scope, ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(TInputRule::Kind)

namespace {
// The verdicts of a panel's rules, in the panel's data.
TFormData &dataOf(QWidget *panel)
{
    return TViewBinding::forPanel(panel)->data();
}

// Runs the rule without any focus change, so no window has to be shown. The edit's direct parent
// is taken as the panel, so an edit nested deeper would reach the wrong one.
void leave(QLineEdit *edit, TInputRule::Kind kind)
{
    TControlEvents::forPanel(edit->parentWidget())->runExitRule(edit, kind);
}

// These texts are compared whole with the dialog shown, line break included, so a change of
// wording in the rules has to be made here too.
const QString kLength = QStringLiteral("号码的位数不对，请重新输入！\n电话和传真号码为8至11位数字，例如 01085551234。");
const QString kPhoneChars = QStringLiteral("号码包含非法字符，只能输入数字。请重新输入！\n电话和传真号码为8至11位数字，不含“-”、空格和括号，例如 01085551234。");
const QString kZipLength = QStringLiteral("邮编的位数不对，请重新输入！\n邮编为6位数字，例如 100032。");
const QString kZipChars = QStringLiteral("邮编包含非法字符，只能输入数字。请重新输入！\n邮编为6位数字0至9，例如 100032。");
const QString kAdNumber = QStringLiteral("广告编号只能是12位的数字！\n广告编号为12位数字0至9，例如 200701000123。");
const QString kDigitChars = QStringLiteral("包含非法字符，只能输入数字。请重新输入！\n此项只能填写数字0至9。");
const QString kEmail = QStringLiteral("电子邮件地址不合法\n电子邮件地址须含有“@”和“.”，例如 name@example.com。");
const QString kTooLong = QStringLiteral("输入数据太长！\n电子邮件地址最多100个字节（一个汉字计2个字节）。");
} // namespace

class TestInputRule : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeViewHost> m_host;
    std::unique_ptr<DialogScript> m_dialogs;
    QTemporaryDir m_dir;

private slots:
    // QTest calls this before each data row as well as each test function, so one row's dialogs
    // can't be counted in the next.
    void init()
    {
        m_host = std::make_unique<FakeViewHost>();
        m_dialogs = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        // Torn down in the reverse of the order in init.
        m_dialogs.reset();
        m_host.reset();
    }

    void rules_data()
    {
        QTest::addColumn<TInputRule::Kind>("kind");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<bool>("emptied");

        const auto E = TInputRule::Email, P = TInputRule::Phone, Z = TInputRule::ZipCode, D = TInputRule::Digit;
        // Empty text passes even under tag 101121, where the digit rule otherwise demands 12
        // digits.
        for (TInputRule::Kind kind : {E, P, Z, D})
            QTest::addRow("empty passes rule %d", int(kind)) << kind << 101121 << QString() << QString() << false;

        QTest::newRow("email: @ without dot") << E << 101 << "a@b" << kEmail << false;
        QTest::newRow("email: dot without @") << E << 101 << "a.b" << kEmail << false;
        QTest::newRow("email: both") << E << 101 << "a@b.cn" << QString() << false;
        // The rule looks for the presence of both characters, not their order or what surrounds
        // them.
        QTest::newRow("email: dot first, nothing after @") << E << 101 << ".x@" << QString() << false;
        // 98 letters and "@." make exactly 100 bytes, the longest text accepted; one letter more
        // is refused and the field cleared.
        QTest::newRow("email: 100 bytes") << E << 101 << QString(98, 'a') + "@." << QString() << false;
        QTest::newRow("email: 101 bytes, emptied") << E << 101 << QString(99, 'a') + "@." << kTooLong << true;
        // 51 characters at 2 bytes each are 102 bytes. The text also lacks "@" and ".", so the
        // message expected here fixes that length is judged before form.
        QTest::newRow("email: 51 Chinese, emptied") << E << 101 << QString(51, QChar(0x4E2D)) << kTooLong << true;

        QTest::newRow("phone: 7 digits") << P << 101 << "1234567" << kLength << false;
        QTest::newRow("phone: 8 digits") << P << 101 << "12345678" << QString() << false;
        QTest::newRow("phone: 11 digits") << P << 101 << "13912345678" << QString() << false;
        QTest::newRow("phone: 12 digits") << P << 101 << "139123456789" << kLength << false;
        // Eleven characters, so the length passes and the hyphen decides the message.
        QTest::newRow("phone: 010-1234567") << P << 101 << "010-1234567" << kPhoneChars << false;
        QTest::newRow("phone: four Chinese are 8 bytes") << P << 101 << "一二三四" << kPhoneChars << false;
        QTest::newRow("phone: leading space") << P << 101 << " 12345678" << kPhoneChars << false;

        QTest::newRow("zip: 5 digits") << Z << 101 << "10008" << kZipLength << false;
        QTest::newRow("zip: 6 digits") << Z << 101 << "100081" << QString() << false;
        QTest::newRow("zip: 7 digits") << Z << 101 << "1000812" << kZipLength << false;
        QTest::newRow("zip: 5 digits and a letter") << Z << 101 << "10008a" << kZipChars << false;
        // Six characters with a sign: a check that merely converted the text to a number would let
        // this through.
        QTest::newRow("zip: plus sign") << Z << 101 << "+10008" << kZipChars << false;
        QTest::newRow("zip: minus sign") << Z << 101 << "-10008" << kZipChars << false;
        QTest::newRow("zip: space") << Z << 101 << " 10008" << kZipChars << false;
        // Three characters count as 6 bytes, which satisfies the length, so the refusal comes from
        // the character check.
        QTest::newRow("zip: three Chinese") << Z << 101 << "北京市" << kZipChars << false;

        // Tag 101121 selects the 12-digit demand; the same rule under tag 101 takes a number of 2
        // or 30 digits.
        QTest::newRow("ad number: 11 digits") << D << 101121 << "12345678901" << kAdNumber << false;
        QTest::newRow("ad number: 12 digits") << D << 101121 << "123456789012" << QString() << false;
        QTest::newRow("ad number: 13 digits") << D << 101121 << "1234567890123" << kAdNumber << false;
        QTest::newRow("ad number: letter inside") << D << 101121 << "12345a789012" << kDigitChars << false;
        QTest::newRow("ad number: six Chinese are 12 bytes") << D << 101121 << "一二三四五六" << kDigitChars << false;
        QTest::newRow("digit: short number") << D << 101 << "42" << QString() << false;
        QTest::newRow("digit: short with letter") << D << 101 << "4x" << kDigitChars << false;
        QTest::newRow("digit: long number") << D << 101 << QString(30, '7') << QString() << false;
        // This row and the next differ in the last character alone: letters in the middle of these
        // 17 characters are accepted, a letter at the end is refused.
        QTest::newRow("digit: long, middle untested") << D << 101 << "1234567abc7654321" << QString() << false;
        QTest::newRow("digit: long, bad end") << D << 101 << "1234567abc765432x" << kDigitChars << false;
    }

    void rules()
    {
        QFETCH(TInputRule::Kind, kind);
        QFETCH(int, tag);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, emptied);

        QWidget panel;
        auto &edit = *new QLineEdit(&panel);
        setControlTag(&edit, tag);
        edit.setText(text);
        // Starts from the opposite of the expected verdict, so the test fails if the rule leaves
        // the verdict untouched.
        dataOf(&panel).setValid(tag, !message.isEmpty());
        leave(&edit, kind);
        QCOMPARE(dataOf(&panel).isValid(tag), message.isEmpty());
        QCOMPARE(dataOf(&panel).validate(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(m_dialogs->requests().isEmpty());
        } else {
            // Comparing the whole list also proves that a refusal shows exactly one message.
            QCOMPARE(m_dialogs->texts(Dialogs::Kind::Message), QStringList{message});
            QCOMPARE(m_dialogs->requests().first().title, QStringLiteral("Velmarin"));
            QCOMPARE(m_dialogs->requests().first().buttons, Dialogs::Buttons::Ok);
        }
        // Refused text stays for the user to correct, except in the rows that expect the field to
        // be emptied.
        QCOMPARE(edit.text(), emptied ? QString() : text);
    }

    void rulesIgnoreOtherControls()
    {
        QWidget panel;
        auto *memo = new QPlainTextEdit(&panel);
        setControlTag(memo, 101);
        memo->setPlainText("x");
        dataOf(&panel).setValid(101, false);
        // The cast yields null, as a plain text edit is no QLineEdit. The rule must then do
        // nothing: were null treated as empty text, which passes, the false verdict set above
        // would turn true.
        TControlEvents::forPanel(&panel)->runExitRule(qobject_cast<QLineEdit *>(memo), TInputRule::ZipCode);
        QVERIFY(!dataOf(&panel).isValid(101));
        QVERIFY(m_dialogs->requests().isEmpty());
    }

    // Leaving a rejected field brings the message and the focus back, again
    // each time; only the edit left is checked.
    void focusLeavingRunsTheRuleAndReturns()
    {
        const QString templatePath = m_dir.filePath("r.xml");
        writeGbXml(templatePath,
                   "<r><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" width=\"400\" height=\"300\">"
                   "<e type=\"edit\" name=\"Zip\" tag=\"101\" left=\"10\" top=\"10\" width=\"100\" height=\"20\" check=\"zipcode\"/>"
                   "<e type=\"edit\" name=\"Phone\" tag=\"102\" left=\"10\" top=\"40\" width=\"100\" height=\"20\" check=\"phone\"/>"
                   "<e type=\"edit\" name=\"Free\" tag=\"103\" left=\"10\" top=\"70\" width=\"100\" height=\"20\"/>"
                   "</p></view></r>");
        QWidget window;
        auto *panel = new QWidget(&window);
        LoadView(templatePath, panel, m_host.get());
        window.show();
        // Focus changes reach the widgets only while their window is active, so the steps below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *zip = qobject_cast<QLineEdit *>(control(panel, "Zip"));
        auto *free = qobject_cast<QLineEdit *>(control(panel, "Free"));
        zip->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(zip->hasFocus());
        QTest::keyClicks(zip, "123");

        free->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(m_dialogs->texts(Dialogs::Kind::Message), QStringList{kZipLength});
        QCOMPARE(dataOf(panel).invalidFields(), QList<int>{101});
        QTRY_VERIFY(zip->hasFocus());
        // Gives a late second message time to appear. Sending the focus back makes Free lose it,
        // and Free has no check.
        QTest::qWait(50);
        QCOMPARE(m_dialogs->count(Dialogs::Kind::Message), 1);   // Phone was never left

        free->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(m_dialogs->count(Dialogs::Kind::Message), 2);
        QTRY_VERIFY(zip->hasFocus());

        // The zip passes only if "456" joins the "123" still in the field. Had the returning focus
        // left the text selected, typing would replace it and leave three digits.
        QTest::keyClicks(zip, "456");
        free->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(free->hasFocus());
        QTest::qWait(50);
        QCOMPARE(m_dialogs->count(Dialogs::Kind::Message), 2);
        QVERIFY(dataOf(panel).validate());
    }

    // A verdict belongs to its document: a rejected field in one leaves the
    // others valid, also once it is closed; a field rejected after it passed
    // is rejected again, and passing clears it.
    void verdictsBelongToTheirDocument()
    {
        const QString templatePath = m_dir.filePath("z.xml");
        writeGbXml(templatePath,
                   "<r><view><e type=\"edit\" name=\"Zip\" tag=\"101\" left=\"10\" top=\"10\" width=\"100\" "
                   "height=\"20\" check=\"zipcode\"/></view></r>");
        auto first = std::make_unique<QWidget>();
        // The test keeps its own share of the data, so the verdict can still be read at the end,
        // after the view is destroyed.
        auto firstData = std::make_shared<TFormData>();
        LoadView(templatePath, first.get(), firstData, m_host.get());
        auto *zip = qobject_cast<QLineEdit *>(control(first.get(), "Zip"));
        zip->setText("1");
        leave(zip, TInputRule::ZipCode);
        QVERIFY(!firstData->validate());

        QWidget second;
        auto secondData = std::make_shared<TFormData>();
        LoadView(templatePath, &second, secondData, m_host.get());
        // Same template and same tag 101 as the rejected field, yet the new document starts valid.
        QVERIFY(secondData->validate());
        auto *other = qobject_cast<QLineEdit *>(control(&second, "Zip"));
        other->setText("2");
        leave(other, TInputRule::ZipCode);
        QVERIFY(!secondData->validate());
        first.reset();
        QVERIFY(!secondData->validate());   // the field that failed last is still there

        other->setText("100081");
        leave(other, TInputRule::ZipCode);
        QVERIFY(secondData->validate());
        QCOMPARE(secondData->value(101), QStringLiteral("100081"));
        other->setText("3");
        leave(other, TInputRule::ZipCode);
        QVERIFY(!secondData->validate());
        // The pass in the second document has not cleared the first one's verdict, nor has closing
        // its view.
        QVERIFY(!firstData->validate());
    }
};

// The class declares Q_OBJECT in a .cpp file, so its moc output has to be included after the
// class, as below.
KELVO_REGISTER_TEST(TestInputRule)
#include "TestInputRule.moc"
