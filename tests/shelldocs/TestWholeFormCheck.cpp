/*
 * Runs the whole-form check over the two staged kinds and compares the problems it lists with what
 * each form should give. initTestCase loads the kinds once into m_kinds, which the tests after it
 * only read; each form test then makes its own check object. One path hands checkFile a sample on
 * disk, the other fills a TFormData from the kind's template and hands it to checkData. The kind
 * numbers used here are positions in m_kinds, so the tests depend on the order the configuration
 * gives: 0 for drug, 1 for device.
 */
#include "DataFile.h"
#include "DataFileKind.h"
#include "LoadView.h"
#include "TFormData.h"
#include "TWholeFormCheck.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The whole-form check on the shipped kinds as the build staged them: their
// required fields, their samples, and the print's continuation sheets.
class TestWholeFormCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void samplesHaveNoErrors_data();
    void samplesHaveNoErrors();
    void onlyTheNameFilled_data();
    void onlyTheNameFilled();
    void longContentGoesOnContinuationSheets();
    void questionCountsTheErrors();

private:
    QList<DataFileKind> m_kinds;
};

namespace {

const QString kStage = QStringLiteral(KELVO_STAGE_DIR);

// Both data-driven tests share these rows: samplesHaveNoErrors fetches only the sample,
// onlyTheNameFilled only the kind.
void kindRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sample");
    QTest::newRow("drug") << 0 << QStringLiteral("sample-drug.dda");
    QTest::newRow("device") << 1 << QStringLiteral("sample-device.dma");
}

} // namespace

void TestWholeFormCheck::initTestCase()
{
    m_kinds = DataFileKind::LoadList(kStage + QStringLiteral("/config/config.ini"), kStage + QStringLiteral("/config/"));
    // The tests index the list with 0 and 1, so a wrong count has to stop the run here; Qt Test
    // runs no test function after initTestCase fails.
    QCOMPARE(m_kinds.size(), 2);
}

void TestWholeFormCheck::samplesHaveNoErrors_data() { kindRows(); }

void TestWholeFormCheck::samplesHaveNoErrors()
{
    QFETCH(QString, sample);
    TWholeFormCheck check(m_kinds);
    const QList<TFormProblem> problems = check.checkFile(kStage + QStringLiteral("/data/") + sample);
    for (const TFormProblem &p : problems)
        QVERIFY2(p.severity == TFormProblem::Information, qPrintable(p.field + QStringLiteral(": ") + p.what));
}

void TestWholeFormCheck::onlyTheNameFilled_data() { kindRows(); }

// A new user's form with only the applicant's name: every field the authority
// needs is listed, by its label, once; the picture among them.
void TestWholeFormCheck::onlyTheNameFilled()
{
    QFETCH(int, kind);
    TFormData data;
    // The template goes in first and the name on top of it, so the name is the only value that
    // this test adds.
    LoadFormData(m_kinds.at(kind).TemplatePath, data);
    data.setValue(101001, QStringLiteral("示例公司"));
    TWholeFormCheck check(m_kinds);
    const QList<TFormProblem> problems = check.checkData(kind, data);
    QSet<int> tags;
    for (const TFormProblem &p : problems) {
        QCOMPARE(p.severity, TFormProblem::Error);
        QCOMPARE(p.what, QStringLiteral("此项必须填写。"));
        QVERIFY2(!p.field.isEmpty() && !p.field.startsWith(QLatin1String("Edt")), qPrintable(p.field));
        QVERIFY(p.page >= 1);
        tags.insert(p.tag);
    }
    // Two tags depend on the kind, 101051 and 101054 for drug, 101061 and 101062 for device; the
    // other twelve are common to both.
    const int product = kind == 0 ? 101051 : 101061;
    const int approval = kind == 0 ? 101054 : 101062;
    const QSet<int> expected = {101003, 101004, 101005, 101011, 101013, 101014, 101015, product, approval,
                                101121, 101123, 101125, 101126, 101128};
    // The date picker always holds a date, so it is filled from the start.
    QSet<int> missing = expected;
    // The subtraction runs one way: an expected tag that was not reported fails the test, an
    // additional reported one does not.
    missing.subtract(tags);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not listed: %1").arg(missing.values().size())));
    // The set drops repeated tags, so equal sizes mean that no field was listed twice.
    QCOMPARE(problems.size(), tags.size());
}

// Content the report's box cannot hold is information: it prints on sheets.
void TestWholeFormCheck::longContentGoesOnContinuationSheets()
{
    TWholeFormCheck check(m_kinds);
    TFormData data;
    LoadFormData(m_kinds.at(0).TemplatePath, data);
    ReadDataFile(QFileInfo(m_kinds.at(0).TemplatePath).path() + QStringLiteral("/dataprint.ini"),
                 kStage + QStringLiteral("/data/sample-drug.dda"), data);
    // The sample is complete, so this one overlong value is the only thing changed before the
    // check.
    data.setValue(101126, QString(20000, QChar(0x5b57)));
    const QList<TFormProblem> problems = check.checkData(0, data);
    bool noted = false;
    for (const TFormProblem &p : problems) {
        QVERIFY2(p.severity == TFormProblem::Information, qPrintable(p.field + QStringLiteral(": ") + p.what));
        // Other information may be listed too, so the flag stays set once the entry for this very
        // field names the first sheet.
        noted = noted || (p.tag == 101126 && p.what.contains(QStringLiteral("附页 1")));
    }
    QVERIFY(noted);
}

void TestWholeFormCheck::questionCountsTheErrors()
{
    QCOMPARE(TWholeFormCheck::continueQuestion(3), QStringLiteral("数据中有 3 处问题，仍要继续吗？"));
}

KELVO_REGISTER_TEST(TestWholeFormCheck)

#include "TestWholeFormCheck.moc"
