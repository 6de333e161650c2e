#include "THelpMenu.h"

#include "ErrorGuard.h"
#include "IniFile.h"
#include "PlatformFiles.h"
#include "ShellRun.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString HelpSection = QStringLiteral("help");
constexpr const char *DocumentProperty = "kelvoHelpDocument";

} // namespace

const QString THelpMenu::ManualFile = QStringLiteral("Kelvo.chm");

THelpMenu::THelpMenu(QMenu *menu, const QString &helpPath, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_helpPath(helpPath)
{
}

QString THelpMenu::DocumentPath(const QString &relative) const
{
    // help.ini is written on Windows: its folders are separated by "\".
    return m_helpPath + PlatformFiles::localPath(relative);
}

void THelpMenu::HelpInit()
{
    const IniFile ini(m_helpPath + QStringLiteral("help.ini"));
    const int count = ini.readInteger(HelpSection, QStringLiteral("count"), 0);
    if (count != 0)
        m_menu->addSeparator();
    // Keys count from 1: caption1 with path1, and so on. A skipped entry leaves a gap in the
    // object names, so HelpDocument3 belongs to path3 even when path2 has no file.
    for (int n = 1; n <= count; ++n) {
        const QString caption = ini.readString(HelpSection, QStringLiteral("caption%1").arg(n));
        const QString relative = ini.readString(HelpSection, QStringLiteral("path%1").arg(n));
        const QString document = DocumentPath(relative);
        if (relative.isEmpty() || !QFileInfo(document).isFile())
            continue;
        const QString suffix = QFileInfo(document).suffix().toLower();
        // Only the first existing page is kept. The suffix is in lower case by now, so "INDEX.HTM"
        // counts as well.
        if (m_firstPage.isEmpty() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm")))
            m_firstPage = document;
        QAction *item = m_menu->addAction(caption.isEmpty() ? QFileInfo(document).fileName() : caption);
        item->setObjectName(QStringLiteral("HelpDocument%1").arg(n));
        item->setProperty(DocumentProperty, document);
        item->setStatusTip(document);
        item->setToolTip(document);
        connect(item, &QAction::triggered, this,
                [this, item] { ErrorGuard::run([this, item] { HelpOpenFile(item); }); });
    }
}

QString THelpMenu::DocumentOf(const QAction *item)
{
    // An action without the property yields an invalid variant, which converts to an empty string.
    return item ? item->property(DocumentProperty).toString() : QString();
}

void THelpMenu::HelpOpenFile(QObject *sender)
{
    const auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    Open(DocumentOf(item));
}

void THelpMenu::HelpContents()
{
    const QString manual = m_helpPath + ManualFile;
    if (!QFileInfo(manual).isFile())
        return;
    if (!m_firstPage.isEmpty() && !ShellRun::hasAssociatedProgram(manual)) {
        Open(m_firstPage);
        return;
    }
    // In the system's help viewer where there is one (HTML Help), as the
    // shell would open it otherwise; what happens is not looked at either.
    ShellRun::openHelpFile(manual);
}

void THelpMenu::Open(const QString &document)
{
    // What the desktop makes of it is not looked at: a missing or unassociated
    // document shows nothing from the program.
    ShellRun::openDocument(document);
}
