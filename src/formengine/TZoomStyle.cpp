/*
 * Enlarges chosen pixel metrics and the combo box arrow of the application's style by a zoom
 * factor. forFactor builds the proxy styles and keeps them in a hash. Both overrides ask the base
 * style first and enlarge its answer through scaled(), so other metrics and controls pass
 * unchanged.
 */
#include "TZoomStyle.h"

#include <QApplication>
#include <QHash>
#include <QStyleFactory>
#include <QStyleOptionComplex>

QStyle *TZoomStyle::forFactor(qreal factor)
{
    static QHash<int, QStyle *> styles;
    const int key = qRound(factor * 100);
    // The reference is the hash's own slot, null for a new key, so filling it below also caches
    // the style. Factors 1.25 and 1.254 share key 125 and the style made first.
    QStyle *&style = styles[key];
    if (!style) {
        // QProxyStyle takes ownership of its base, so it gets a new instance by name, not the
        // application's own style.
        style = new TZoomStyle(QApplication::style()->name(), factor);
        style->setParent(qApp);
    }
    return style;
}

TZoomStyle::TZoomStyle(const QString &baseStyle, qreal factor)
    : QProxyStyle(QStyleFactory::create(baseStyle))
    , m_factor(factor)
{
}

int TZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_DefaultFrameWidth:
    case PM_ComboBoxFrameWidth:
    case PM_SpinBoxFrameWidth:
        return scaled(base);
    default:
        return base;
    }
}

// A list's arrow button widens with the zoom, the field beside it gives way.
QRect TZoomStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                 const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
        return rect;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    // The arrow takes at most half the box. At factor 1.5 a 20-pixel arrow grows by 10 in a box
    // 100 wide, but by 5 in one 50 wide.
    const int grown = qMin(scaled(arrow.width()), option->rect.width() / 2) - arrow.width();
    if (grown <= 0)
        return rect;
    if (sub == SC_ComboBoxArrow)
        rect.setLeft(rect.left() - grown);
    else
        rect.setRight(rect.right() - grown);
    return rect;
}
