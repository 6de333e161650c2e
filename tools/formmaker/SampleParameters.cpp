/*
 * Collects the values that the report prints for a kind's sample. build() first gathers control
 * values by element, then copies them to parameters through printMap, and finally derives tick
 * marks from parameters already set, so this order has to stay.
 */
#include "SampleParameters.h"

#include "SampleDataWriter.h"

namespace {

const QString kTick = QStringLiteral("√");

void addMarks(ReportParameters &p, const QString &value, const QStringList &choices, const QList<QStringList> &params)
{
    for (int i = 0; i < choices.size(); ++i) {
        for (const QString &name : params.at(i))
            p.insert(name, value == choices.at(i) ? kTick : QStringLiteral(" "));
    }
}

} // namespace

ReportParameters SampleParameters::build(const FormKind &kind, const QString &picturePath, const QString &stamp)
{
    ReportParameters p;
    // When controls share an element, the last one's value is kept.
    QMap<QString, QString> byElement;
    for (const FormControl &c : kind.controls) {
        if (!c.element.isEmpty())
            byElement.insert(c.element, SampleDataWriter::valueOf(c, picturePath));
        const QString e = c.element;
        const int at = e.lastIndexOf(QLatin1String("_file"));
        if (at > 0) {
            // With five predefined certificates, "_file3" sets Row3 to a tick or to nothing, while
            // "_file6" puts its text into CertificateTitle6.
            const int n = e.mid(at + 5).toInt();
            const QString v = SampleDataWriter::valueOf(c, picturePath);
            if (n <= kind.certificates)
                p.insert(QStringLiteral("Row%1").arg(n), v.trimmed().isEmpty() ? QString() : kTick);
            else
                p.insert(QStringLiteral("CertificateTitle%1").arg(n), v);
        }
    }
    for (const auto &m : kind.printMap) {
        const QString v = byElement.value(m.second);
        p.insert(m.first, v.isEmpty() ? QStringLiteral(" ") : v);
    }
    p.insert(QStringLiteral("CheckDigit"), stamp);
    // Read back from p, so this has to follow the printMap loop.
    const QString id = p.value(QStringLiteral("PDAID"));
    p.insert(QStringLiteral("PDAID"), QString(id).remove(id.left(3)));
    addMarks(p, p.value(QStringLiteral("advClass")), {QStringLiteral("视"), QStringLiteral("声"), QStringLiteral("文")},
             {{QStringLiteral("SHI")}, {QStringLiteral("SHENG")}, {QStringLiteral("WEN")}});
    // Forms without this parameter get neither mark. The choices are compared whole, which matters
    // because the first text is contained in the second.
    if (p.contains(QStringLiteral("DrugClass")))
        addMarks(p, p.value(QStringLiteral("DrugClass")), {QStringLiteral("处方药"), QStringLiteral("非处方药")},
                 {{QStringLiteral("CFY")}, {QStringLiteral("FCFY")}});
    return p;
}
