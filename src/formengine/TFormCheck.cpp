/*
 * Checks a form's stored values against its template without needing any widgets. The constructor
 * reduces the template to one record per field number and notes the page of each. A run takes
 * these in form order, first testing whether a required value is filled, then the input rule, the
 * picture and the character set, and adds notes supplied from outside. Errors and information are
 * gathered in separate lists and joined at the end.
 */
#include "TFormCheck.h"

#include "FieldPrefix.h"
#include "TFormData.h"
#include "TInputRule.h"
#include "TPictureCheck.h"
#include "TextCodec.h"

#include <QSet>

#include <algorithm>

namespace {

const QString kPage = QStringLiteral("page");
const QString kEdit = QStringLiteral("edit");
const QString kPicture = QStringLiteral("selpic");

// The kinds whose value the user fills in; labels, pages and unknown kinds
// hold nothing of the data's.
bool isInputKind(const QString &type)
{
    static const QSet<QString> kinds = {QStringLiteral("edit"), QStringLiteral("memo"),
                                        QStringLiteral("checkbox"), QStringLiteral("listbox"),
                                        QStringLiteral("radiogroup"), QStringLiteral("combobox"),
                                        QStringLiteral("selpic"), QStringLiteral("datetimepicker")};
    return kinds.contains(type);
}

// A rule's message: what is wrong on its first line, what is accepted below.
void splitMessage(const QString &message, QString &what, QString &accepted)
{
    // "Wrong\nUse digits" gives "Wrong" and "Use digits". A message of one line goes wholly into
    // the first part and leaves the second empty.
    const qsizetype lineEnd = message.indexOf(QLatin1Char('\n'));
    what = lineEnd < 0 ? message : message.left(lineEnd);
    accepted = lineEnd < 0 ? QString() : message.mid(lineEnd + 1).trimmed();
}

// The value as the user filled it: an edit's fixed start does not count.
QString filledText(const TViewStruct &record, const QString &value)
{
    return record.Prefix.isEmpty() ? value : withoutFieldPrefix(record.Prefix, value);
}

} // namespace

TFormCheck::TFormCheck(const QList<TViewStruct> &controls)
{
    // Counts the page records passed so far, so a control after the second one lies on page 2. One
    // that comes before the first page would get 0 and is stored as page 1.
    int page = 0;
    QSet<int> seen;
    for (const TViewStruct &record : controls) {
        if (record.Type == kPage) {
            ++page;
            continue;
        }
        // The first input control with a number stands for the field; later ones with the same
        // number are dropped, so no problem is reported twice. Numbers up to 100 are not data
        // fields.
        if (record.Tag <= 100 || !isInputKind(record.Type) || seen.contains(record.Tag))
            continue;
        seen.insert(record.Tag);
        m_fields.append(record);
        m_pages.insert(record.Tag, qMax(page, 1));
    }
}

const TViewStruct *TFormCheck::control(int tag) const
{
    // The pointer leads into m_fields, which only the constructor fills. It must not outlive this
    // object.
    for (const TViewStruct &record : m_fields)
        if (record.Tag == tag)
            return &record;
    return nullptr;
}

QString TFormCheck::fieldName(int tag) const
{
    const TViewStruct *record = control(tag);
    if (!record)
        return QString::number(tag);
    return record->Label.isEmpty() ? record->Name : record->Label;
}

TFormProblem TFormCheck::problem(const TViewStruct &record, TFormProblem::Severity severity, const QString &what,
                                 const QString &accepted) const
{
    TFormProblem p;
    p.severity = severity;
    p.tag = record.Tag;
    p.field = record.Label.isEmpty() ? record.Name : record.Label;
    p.page = m_pages.value(record.Tag, 1);
    p.what = what;
    p.accepted = accepted;
    return p;
}

void TFormCheck::checkRule(const TViewStruct &record, const QString &value, QList<TFormProblem> &out) const
{
    if (record.Type != kEdit)
        return;
    const TInputRule::Kind kind = TInputRule::fromCheck(record.Check);
    if (kind == TInputRule::None)
        return;
    // The rule sees the text without the fixed start, which the user did not type and which could
    // fail the rule.
    const TInputRule::Verdict verdict = TInputRule::check(kind, filledText(record, value), record.Tag);
    if (verdict.accepted)
        return;
    QString what;
    QString accepted;
    splitMessage(verdict.message, what, accepted);
    out.append(problem(record, TFormProblem::Error, what, accepted));
}

void TFormCheck::checkPicture(const TViewStruct &record, const QString &value, QList<TFormProblem> &out) const
{
    // An empty path is no picture error; whether the field may stay empty is decided by the
    // required test in run.
    if (record.Type != kPicture || value.isEmpty())
        return;
    const QString why = TPictureCheck::problem(value);
    if (why.isEmpty())
        return;
    out.append(problem(record, TFormProblem::Error, QStringLiteral("广告图片无法使用：%1（%2）").arg(why, value),
                       QStringLiteral("一个完整的 JPEG 图片文件。")));
}

QList<TFormProblem> TFormCheck::run(const TFormData &data) const
{
    QList<TFormProblem> errors;
    QList<TFormProblem> information;
    // The notes are asked for once for the whole form. Calling an empty std::function would throw,
    // hence the test.
    const QHash<int, QString> notes = m_notes ? m_notes(data) : QHash<int, QString>();
    for (const TViewStruct &record : m_fields) {
        const QString value = data.value(record.Tag);
        // Blanks count as empty, so a required field holding only spaces is reported as not
        // filled.
        const bool empty = filledText(record, value).trimmed().isEmpty();
        if (empty && record.Required) {
            errors.append(problem(record, TFormProblem::Error, QStringLiteral("此项必须填写。"),
                                  record.Type == kPicture ? QStringLiteral("选择广告的 JPEG 图片文件。")
                                                          : QString()));
            // A missing required value yields this one error; rule, picture, character and outside
            // notes are passed over for the field. An empty field that is not required goes on to
            // the checks below.
            continue;
        }
        checkRule(record, value, errors);
        checkPicture(record, value, errors);
        // A picture field holds a file path, not text for the form, so its characters are not
        // examined.
        if (record.Type != kPicture) {
            const QString outside = outsideGb2312(value);
            if (!outside.isEmpty())
                information.append(problem(record, TFormProblem::Information,
                                           QStringLiteral("含有 GB2312 以外的字符：%1").arg(outside),
                                           QStringLiteral("审查机关的系统可能无法读出这些字符，可改用 GB2312 中的字。")));
        }
        const QString note = notes.value(record.Tag);
        if (!note.isEmpty())
            information.append(problem(record, TFormProblem::Information, note));
    }
    // Both lists were filled in form order, so joining them puts the errors first without sorting.
    return errors + information;
}

int TFormCheck::errorCount(const QList<TFormProblem> &problems)
{
    return int(std::count_if(problems.begin(), problems.end(),
                             [](const TFormProblem &p) { return p.severity == TFormProblem::Error; }));
}

QString TFormCheck::outsideGb2312(const QString &text)
{
    QString found;
    QSet<uint> seen;
    // Works on whole code points, so a character stored as a surrogate pair is examined and
    // reported once instead of as two halves.
    for (const uint code : text.toUcs4()) {
        if (code < 0x80 || seen.contains(code))
            continue;
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        // A character code page 936 lacks is stored as a reference: outside
        // GB2312 too.
        const QByteArray bytes = TextCodec::canStore(character) ? TextCodec::encode(character) : QByteArray();
        // Anything not encoded in exactly two bytes gets 0 for both, which fails the range test
        // and counts as outside.
        const auto lead = bytes.size() == 2 ? uchar(bytes.at(0)) : 0;
        const auto trail = bytes.size() == 2 ? uchar(bytes.at(1)) : 0;
        // Code page 936 extends GB2312 with further byte pairs, so both bytes must be tested. 中 is
        // D6 D0 and passes; 丂 is 81 40 and is reported, since 81 lies below A1.
        const bool gb2312 = lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
        if (gb2312)
            continue;
        // Only reported characters are remembered, which keeps each of them in the result once, at
        // its first place in the text.
        seen.insert(code);
        found.append(character);
    }
    return found;
}
