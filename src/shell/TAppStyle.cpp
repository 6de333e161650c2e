/*
 * Answers a few style requests itself and passes the others to QProxyStyle. The pictures are
 * replaced on every platform, while the toolbar band and tab frame are replaced only if the base
 * style is Fusion and TFusionFills returns true.
 */
#include "TAppStyle.h"

#include "TCommandIcon.h"
#include "TFusionFills.h"

#include <QStyleOption>

TAppStyle::TAppStyle() = default;

QIcon TAppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                              const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_DirIcon:
    case SP_DirOpenIcon:
    case SP_DirClosedIcon:
        return TCommandIcon::Make(TCommandIcon::Folder);
    case SP_FileIcon:
        return TCommandIcon::Make(TCommandIcon::File);
    case SP_ToolBarHorizontalExtensionButton:
        return TCommandIcon::Make(TCommandIcon::MoreRight);
    case SP_ToolBarVerticalExtensionButton:
        return TCommandIcon::Make(TCommandIcon::MoreDown);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

void TAppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == CE_ToolBar) {
        // The cast gives null for a missing or different option, and the ordinary drawing follows.
        // A true result from drawToolBarBand ends the drawing here, so it must mean that the band
        // is complete.
        const auto *band = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        if (band && isFusion() && TFusionFills::drawToolBarBand(baseStyle(), *band, painter, widget))
            return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TAppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == PE_FrameTabWidget) {
        const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
        if (frame && isFusion() && TFusionFills::drawTabPageFrame(baseStyle(), *frame, painter, widget))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool TAppStyle::isFusion() const
{
    // Compared at each call rather than remembered, so a base style replaced later is noticed.
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}
