#pragma once
#include "ReportProject.h"

#include <QHash>
#include <QString>

class TFormData;

// Which fields of a document the print carries on continuation sheets (附页)
// because their box cannot hold them: the kind's report laid out for the
// document's values, as the print program lays it out. A kind without a
// report project or print map has none.
class TPrintOverflow {
public:
    // The kind's folder: its dataprint.ini and rave.rav.
    explicit TPrintOverflow(const QString &kindFolder);

    // Field number -> a sentence saying on which sheets it goes on.
    QHash<int, QString> notes(const TFormData &data) const;

private:
    bool m_usable = false;
    ReportProject m_project;
    QHash<QString, int> m_fieldOfParameter;   // report parameter -> field number
};
