#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>

QIcon AppIcon::icon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/kelvo/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        icon.addFile(sizes.filePath(size + QStringLiteral("/kelvo.png")));
    return icon;
}

void AppIcon::apply()
{
    QGuiApplication::setWindowIcon(icon());
    // The desktop entry kelvo.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvo"));
}
