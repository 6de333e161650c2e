/*
 * Refuses template values outside fixed limits by throwing KelvoError, one check for a control's
 * position and size and one for the number of controls.
 */
#include "TViewBounds.h"

#include "KelvoError.h"
#include "TViewStruct.h"

namespace {

void checkRange(const QString &element, const char *attribute, qint32 value, int low, int high)
{
    // Both ends belong to the range: a width of 0 or 4000 passes, 4001 throws.
    if (value < low || value > high)
        throw KelvoError(QStringLiteral("Attribute \"%1\" of element %2 is %3; it must lie between %4 and %5")
                             .arg(QLatin1String(attribute), element)
                             .arg(value)
                             .arg(low)
                             .arg(high));
}

} // namespace

void TViewBounds::Check(const TViewStruct &record, const QString &describedElement)
{
    // The first value out of range throws, so the message names one attribute even if several are
    // wrong.
    checkRange(describedElement, "left", record.Left, -MaxPosition, MaxPosition);
    checkRange(describedElement, "top", record.Top, -MaxPosition, MaxPosition);
    checkRange(describedElement, "width", record.Width, 0, MaxSize);
    checkRange(describedElement, "height", record.Height, 0, MaxSize);
}

void TViewBounds::CheckCount(int count)
{
    if (count > MaxControls)
        throw KelvoError(QStringLiteral("The view holds more than %1 controls").arg(MaxControls));
}
