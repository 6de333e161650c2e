#pragma once
#include "FormKind.h"

// Writes a kind's "dataprint.ini": section "data" (field number -> element)
// and section "print" (report parameter -> element), GB2312, CR LF.
class FieldMapWriter {
public:
    static QByteArray toBytes(const FormKind &kind);
    static void write(const FormKind &kind, const QString &path);
};
