#pragma once
#include "FormKind.h"

// The report parameters the print program gives a kind's sample file, for
// the maker's previews of the printed pages.
class SampleParameters {
public:
    static ReportParameters build(const FormKind &kind, const QString &picturePath, const QString &stamp);
};
