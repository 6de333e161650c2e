#pragma once
#include "TViewStruct.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TFormData;

// One thing the whole-form check found about one field.
struct TFormProblem {
    enum Severity { Error, Information };
    Severity severity = Error;
    int tag = 0;          // the field's number
    QString field;        // what the form calls it (its label, else its name)
    int page = 0;         // the page it lies on, from 1
    QString what;         // what is wrong
    QString accepted;     // what would be accepted (may be empty)
};

// Checks a whole form's data against its template, every field whether the
// user visited it or not: the input rules on the stored values, the fields the
// authority needs filled, the advertisement picture by its content, and, as
// information, text that code page 936 holds but GB2312 proper does not.
// Needs no view: the template's control records and a document's data.
class TFormCheck {
public:
    // The control records of a template, pages included, in template order
    // (ReadTemplateControls).
    explicit TFormCheck(const QList<TViewStruct> &controls);

    // The problems of data, errors first in form order, then information.
    QList<TFormProblem> run(const TFormData &data) const;
    static int errorCount(const QList<TFormProblem> &problems);

    // Further information from outside the form engine (the print's
    // continuation sheets): the fields, by number, with a sentence each.
    using Notes = std::function<QHash<int, QString>(const TFormData &)>;
    void setNotes(Notes notes) { m_notes = std::move(notes); }

    // The field of a number: its record, null when the form has none.
    const TViewStruct *control(int tag) const;
    int pageOf(int tag) const { return m_pages.value(tag); }
    QString fieldName(int tag) const;

    // Characters of text outside GB2312 proper (its two-byte rows A1-F7 and
    // plain ASCII), each once, in text order.
    static QString outsideGb2312(const QString &text);

private:
    void checkRule(const TViewStruct &record, const QString &value, QList<TFormProblem> &out) const;
    void checkPicture(const TViewStruct &record, const QString &value, QList<TFormProblem> &out) const;
    TFormProblem problem(const TViewStruct &record, TFormProblem::Severity severity, const QString &what,
                         const QString &accepted = QString()) const;

    QList<TViewStruct> m_fields;   // the input controls with a number, in form order
    QHash<int, int> m_pages;       // number -> page, from 1
    Notes m_notes;
};
