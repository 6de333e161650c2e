#include "TAppStyle.h"

#include "TCommandIcon.h"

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
