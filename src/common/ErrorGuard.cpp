/*
 * Keeps one program-wide error title and hands errors to Dialogs; while that title is empty, the
 * application's display name is looked up at each call.
 */
#include "ErrorGuard.h"

#include <QGuiApplication>

namespace {

QString &storedTitle()
{
    static QString title;
    return title;
}

} // namespace

void ErrorGuard::setTitle(const QString &title)
{
    storedTitle() = title;
}

QString ErrorGuard::title()
{
    if (!storedTitle().isEmpty())
        return storedTitle();
    return QGuiApplication::applicationDisplayName();
}

void ErrorGuard::report(const QString &text)
{
    Dialogs::error(text, title());
}
