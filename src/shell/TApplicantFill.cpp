/*
 * Copies the values of one configuration section into the controls of a form, matched by number: a
 * key that reads as an integer is looked up as a control's tag, and the first control carrying it
 * receives the value. Other keys, and numbers without a control, are passed over.
 */
#include "TApplicantFill.h"

#include "ControlTag.h"
#include "TViewBinding.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "TApplicantInfo.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

namespace {

const QString &ApplicantSection = TApplicantInfo::Section;

bool readsAsNumber(const QString &key, int *number)
{
    bool ok = false;
    *number = key.toInt(&ok, 10);
    // On failure toInt leaves 0 in number, so callers must go by the result.
    return ok;
}

} // namespace

QWidget *TApplicantFill::FirstControlWithTag(QWidget *panel, int tag)
{
    for (QWidget *control : viewControls(panel)) {
        if (controlTag(control) == tag)
            return control;
    }
    return nullptr;
}

void TApplicantFill::SetControlText(QWidget *control, const QString &value)
{
    // For a check box the value replaces the caption; the tick is untouched.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setText(value);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(value);
    else if (auto *group = qobject_cast<TRadioGroup *>(control))
        group->setTitle(value);
    else
        SetControlValue(control, value);
}

void TApplicantFill::Fill(const QString &configIniPath, QWidget *panel)
{
    // The try spans the whole loop: an error ends the filling, and fields already set keep their
    // text.
    try {
        const IniFile config(configIniPath);
        for (const QString &key : config.readSection(ApplicantSection)) {
            int number = 0;
            if (!readsAsNumber(key, &number))
                continue;
            if (QWidget *control = FirstControlWithTag(panel, number))
                SetControlText(control, config.readString(ApplicantSection, key));
        }
    } catch (const KelvoError &) {
        // Unreadable details leave the remaining fields empty.
    }
}
