#pragma once
#include <QImage>
#include <QSize>
#include <QString>

// A page picture in its usual form, an 8-bit grey PNG at twice the size
// shown, read row by row and reduced by the rounded mean of each 2×2 block
// as it is read: the whole picture is never held. Null for any other file,
// and for any fault in the file, so that the caller reads it the general way.
namespace HalfGreyPng {
QImage read(const QString &path, const QSize &pixels);
}
