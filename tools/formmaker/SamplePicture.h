#pragma once
#include "FormKind.h"

// Draws the sample advertisement of a kind: a plainly fictitious print
// advertisement, saved as JPEG.
class SamplePicture {
public:
    static void write(const FormKind &kind, const QString &path);
};
