/*
 * Refuses a view template with numbers out of bounds by throwing KelvoError at the first breach.
 * Check tests one control's position and size through checkRange, CheckCount the number of
 * controls.
 */
#include "TViewBounds.h"

#include "KelvoError.h"
#include "TViewStruct.h"

namespace {

// Both ends are allowed: a width of 4000 passes, 4001 throws.
void checkRange(const QString &element, const char *attribute, qint32 value, int low, int high)
{
    if (value < low || value > high)
        throw KelvoError(QStringLiteral("元素 %2 的属性“%1”为 %3，应在 %4 到 %5 之间。")
                             .arg(QLatin1String(attribute), element)
                             .arg(value)
                             .arg(low)
                             .arg(high));
}

} // namespace

void TViewBounds::Check(const TViewStruct &record, const QString &describedElement)
{
    // Positions may be negative, sizes may not.
    checkRange(describedElement, "left", record.Left, -MaxPosition, MaxPosition);
    checkRange(describedElement, "top", record.Top, -MaxPosition, MaxPosition);
    checkRange(describedElement, "width", record.Width, 0, MaxSize);
    checkRange(describedElement, "height", record.Height, 0, MaxSize);
}

void TViewBounds::CheckCount(int count)
{
    // Exactly 5000 controls still pass.
    if (count > MaxControls)
        throw KelvoError(QStringLiteral("视图中的控件超过 %1 个。").arg(MaxControls));
}
