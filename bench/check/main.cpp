// Times the whole-form check as the command and the question before printing
// run it: on a document's data already in memory, the kind's template read
// once before. The sample application is checked with its print layout (the
// continuation sheets); the 5000 controls of a generated template with their
// rules, needs and characters.
#include "../BenchFigures.h"
#include "DataFile.h"
#include "DataFileKind.h"
#include "LoadView.h"
#include "TFormCheck.h"
#include "TFormData.h"
#include "TWholeFormCheck.h"
#include "TextCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kStage = QStringLiteral(KELVO_STAGE_DIR);

// A template of controls on pages of 50: edits with each rule, memos, lists,
// dates, pictures; every tenth field required.
QString writeLargeTemplate(const QString &folder, int controls, TFormData &data)
{
    static const char *const checks[] = {"", "zipcode", "phone", "email", "digit"};
    QString body;
    for (int page = 0; page * 50 < controls; ++page) {
        body += QStringLiteral("<p%1 type=\"page\" name=\"P%1\" tag=\"1\" left=\"0\" top=\"%2\" width=\"640\" "
                               "height=\"903\">")
                    .arg(page)
                    .arg(page * 903);
        for (int i = page * 50; i < qMin(controls, page * 50 + 50); ++i) {
            const int tag = 200000 + i;
            const char *type = i % 7 == 3 ? "memo" : (i % 11 == 5 ? "datetimepicker" : "edit");
            const char *check = checks[i % 5];
            body += QStringLiteral("<f type=\"%1\" name=\"F%2\" tag=\"%3\" left=\"10\" top=\"%4\" width=\"300\" "
                                   "height=\"16\" check=\"%5\" label=\"第%2项\"%6/>")
                        .arg(QLatin1String(type))
                        .arg(i)
                        .arg(tag)
                        .arg(page * 903 + (i % 50) * 18)
                        .arg(QLatin1String(check))
                        .arg(i % 10 == 0 ? QStringLiteral(" required=\"1\"") : QString());
            data.setValue(tag, i % 13 == 0 ? QString() : QStringLiteral("示例内容%1").arg(i));
        }
        body += QStringLiteral("</p%1>").arg(page);
    }
    const QString path = folder + QStringLiteral("/large.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(TextCodec::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><form><view>%1</view></form>")
                                     .arg(body)));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<DataFileKind> kinds =
        DataFileKind::LoadList(kStage + QStringLiteral("/config/config.ini"), kStage + QStringLiteral("/config/"));
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "no staged kinds under %s\n", qPrintable(kStage));
        return 1;
    }
    TWholeFormCheck check(kinds);
    TFormData sample;
    LoadFormData(kinds.at(0).TemplatePath, sample);
    ReadDataFile(QFileInfo(kinds.at(0).TemplatePath).path() + QStringLiteral("/dataprint.ini"),
                 kStage + QStringLiteral("/data/sample-drug.dda"), sample);
    check.checkData(0, sample);   // the template read once, as the program does
    const double sampleMs = BenchFigures::medianMs(21, [&] { check.checkData(0, sample); });
    BenchFigures::reportMs("check of the sample application (with print layout)", sampleMs, 5);

    QTemporaryDir dir;
    TFormData large;
    const QString templatePath = writeLargeTemplate(dir.path(), 4900, large);
    const TFormCheck largeCheck(ReadTemplateControls(templatePath));
    int problems = 0;
    const double largeMs = BenchFigures::medianMs(11, [&] { problems = int(largeCheck.run(large).size()); });
    BenchFigures::reportMs("check of a 5000-control template (4900 + 98 pages)", largeMs, 100);
    std::printf("  (%d problems found in the large form)\n", problems);
    return 0;
}
