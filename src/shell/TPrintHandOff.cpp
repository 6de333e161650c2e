/*
 * Hands a file to the print program by writing its path into an ini file and then starting the
 * program. The folder given must end with a separator, as names are appended directly.
 */
#include "TPrintHandOff.h"

#include "Dialogs.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "PlatformFiles.h"
#include "ShellRun.h"

TPrintHandOff::TPrintHandOff(const QString &binPath)
    : m_binPath(binPath)
{
}

QString TPrintHandOff::HandOffFile() const
{
    return FilePlaces::current().programFile(m_binPath + QStringLiteral("KelvoPrt.ini"));
}

QString TPrintHandOff::PrintProgram() const
{
    return m_binPath + PlatformFiles::programFile(QStringLiteral("KelvoPrt"));
}

bool TPrintHandOff::HandOffToPrinter(const QString &path)
{
    // Set before anything can fail, so RequestPath() names this file even after a failed start.
    m_requestPath = path;
    IniFile handOff(HandOffFile());
    handOff.writeString(QStringLiteral("prtfile"), QStringLiteral("path"), path);
    if (ShellRun::startProgram(PrintProgram(), QStringList(), m_binPath))
        return true;
    Dialogs::message(QStringLiteral("打印失败，请检查打印机是否准备就绪！"));
    return false;
}
