#pragma once
#include "Dialogs.h"
#include "KelvoError.h"
#include <QString>
#include <exception>
#include <utility>

// Runs one user command; an error escaping it is shown in the standard error
// box with its text, titled by the application, and the program goes on.
class ErrorGuard {
public:
    // Title of the error box; the application's title by default.
    static void setTitle(const QString &title);
    static QString title();

    template <typename F>
    static bool run(F &&command)
    {
        try {
            std::forward<F>(command)();
            return true;
        } catch (const KelvoError &e) {
            report(e.message());
        } catch (const std::exception &e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("未知错误"));
        }
        return false;
    }

    static void report(const QString &text);
};
