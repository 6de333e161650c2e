/*
 * Runs TApplicantFill::Fill over a panel of tagged controls and compares the text that each
 * control ends up with. The first test writes a GBK settings file and gives the controls tags that
 * match, repeat or miss its keys; the second passes a path that does not exist. Each test builds
 * its own panel, so the two share no state.
 */
#include "ControlTag.h"
#include "DocsTestSupport.h"
#include "TApplicantFill.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestApplicantFill : public QObject {
    Q_OBJECT
private slots:
    void fillsFirstControlOfEachNumber();
    void missingFileFillsNothing();
};

void TestApplicantFill::fillsFirstControlOfEachNumber()
{
    QTemporaryDir dir;
    const QString config = dir.path() + "/config.ini";
    // Number keys are matched to control tags. 77 has no control on the panel, and null, abc and
    // OwnerName1 are not numbers, so none of these lines may disturb the rest.
    writeFile(config, gbk(QStringLiteral("[sorter]\r\ncount=0\r\n[information]\r\nOwnerName1=12\r\nnull=无\r\n"
                                         "12=广州某某医药公司\r\n20=证明\r\n30=标题\r\n40=甲组\r\n50=  留空格 \r\n"
                                         "77=无此控件\r\nabc=7\r\n-5=负数\r\n")));
    QWidget panel;
    auto add = [&panel](QWidget *control, int tag) {
        // The panel owns the controls from here on and deletes them when the test ends.
        control->setParent(&panel);
        setControlTag(control, tag);
        return control;
    };
    auto *first = static_cast<QLineEdit *>(add(new QLineEdit, 12));
    // Same tag as the field before it: the text goes to the earlier child and this one stays
    // empty.
    auto *second = static_cast<QLineEdit *>(add(new QLineEdit, 12));
    auto *box = static_cast<QCheckBox *>(add(new QCheckBox(QStringLiteral("旧")), 20));
    auto *label = static_cast<QLabel *>(add(new QLabel(QStringLiteral("旧")), 30));
    auto *group = static_cast<TRadioGroup *>(add(new TRadioGroup({QStringLiteral("甲"), QStringLiteral("乙")}), 40));
    auto *memo = static_cast<QPlainTextEdit *>(add(new QPlainTextEdit, 50));
    // No key is the number 7; abc=7 has it only as a value, so the old text must survive.
    auto *untouched = static_cast<QLineEdit *>(add(new QLineEdit(QStringLiteral("原样")), 7));
    auto *negative = static_cast<QLineEdit *>(add(new QLineEdit, -5));

    TApplicantFill::Fill(config, &panel);

    QCOMPARE(first->text(), QStringLiteral("广州某某医药公司"));
    QCOMPARE(second->text(), QString());
    QCOMPARE(box->text(), QStringLiteral("证明"));
    // A check box takes the value as its caption, and its state is left alone.
    QVERIFY(!box->isChecked());
    QCOMPARE(label->text(), QStringLiteral("标题"));
    QCOMPARE(group->title(), QStringLiteral("甲组"));
    QCOMPARE(group->itemIndex(), -1);
    // The value was written with spaces on both sides, which are gone by the time it reaches the
    // control.
    QCOMPARE(memo->toPlainText(), QStringLiteral("留空格"));
    QCOMPARE(untouched->text(), QStringLiteral("原样"));
    QCOMPARE(negative->text(), QStringLiteral("负数"));
}

void TestApplicantFill::missingFileFillsNothing()
{
    QWidget panel;
    auto *edit = new QLineEdit(QStringLiteral("不变"), &panel);
    setControlTag(edit, 12);
    TApplicantFill::Fill(QStringLiteral("/nonexistent/config.ini"), &panel);
    QCOMPARE(edit->text(), QStringLiteral("不变"));
}

KELVO_REGISTER_TEST(TestApplicantFill)

#include "TestApplicantFill.moc"
