/*
 * Sets up application-wide state for a program and runs its main function behind a last catch. The
 * constructor changes global Qt, dialog and error title settings; guarded turns an escaping
 * exception into text for stderr and a dialog.
 */
#include "ProgramStart.h"

#include "AppIcon.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "KelvoError.h"
#include "SpecialFileError.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

#include <cstdio>
#include <exception>

namespace {

void sayOnStderr(const QString &text)
{
    const QByteArray line = (QCoreApplication::applicationName() + QStringLiteral(": ") + text).toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// A file of the program's that is a pipe or a device is named in a plain
// message, as anywhere else; any other failure in the error box.
void sayFailed(const QString &text, bool special)
{
    // Stderr comes first, so the reason is written out even if showing the dialog fails.
    sayOnStderr(text);
    if (special)
        Dialogs::message(text, ErrorGuard::title());
    else
        ErrorGuard::report(QStringLiteral("程序无法启动：%1").arg(text));
}

} // namespace

QString ProgramStart::songFace()
{
    return QStringLiteral("AR PL UMing CN");
}

ProgramStart::ProgramStart(const QString &errorTitle)
{
    AppIcon::apply();
    // Both names are mapped, because a font may be asked for by either one.
    QFont::insertSubstitution(QStringLiteral("宋体"), songFace());
    QFont::insertSubstitution(QStringLiteral("SimSun"), songFace());
    // Qt keeps only a pointer to the translator, hence the member; if loading fails, Qt's texts
    // stay untranslated.
    if (m_qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTranslator);
    Dialogs::installFromEnvironment();
    if (!errorTitle.isEmpty())
        ErrorGuard::setTitle(errorTitle);
}

int ProgramStart::guarded(const std::function<int()> &run)
{
    // SpecialFileError derives from KelvoError, so its handler must stand first or it would get
    // the error box.
    try {
        return run();
    } catch (const SpecialFileError &e) {
        sayFailed(e.message(), true);
    } catch (const KelvoError &e) {
        sayFailed(e.message(), false);
    } catch (const std::exception &e) {
        sayFailed(QString::fromLocal8Bit(e.what()), false);
    } catch (...) {
        sayFailed(QStringLiteral("未知错误"), false);
    }
    return 1;
}
