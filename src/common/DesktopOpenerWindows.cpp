#include "DesktopOpener.h"

namespace DesktopOpener {

bool hasDefaultProgram(const QString &path)
{
    Q_UNUSED(path);
    return true;
}

bool openDirectly(const QString &absolutePath)
{
    Q_UNUSED(absolutePath);
    return false;
}

} // namespace DesktopOpener
