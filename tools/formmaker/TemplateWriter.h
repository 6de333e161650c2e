#pragma once
#include "FormKind.h"

// Writes a kind's view template: pages with the controls that lie on them,
// and the item lists of the list controls. GB2312 XML.
class TemplateWriter {
public:
    static void write(const FormKind &kind, const QString &path);
};
