#pragma once
#include <QString>

class QWidget;

// The new-document fill: the applicant's standing details stored in section
// "information" of config.ini under field numbers go into the first control
// of a new view that carries each number.
class TApplicantFill {
public:
    static void Fill(const QString &configIniPath, QWidget *panel);
    // The panel's control with that field number, first in creation order.
    static QWidget *FirstControlWithTag(QWidget *panel, int tag);
    // Text for edits, memos, combo boxes, dates and picture frames as the data
    // binding sets it; the caption for a check box, label or radio group.
    static void SetControlText(QWidget *control, const QString &value);
};
