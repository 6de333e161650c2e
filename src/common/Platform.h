#pragma once
#include <QString>
#include <memory>

class QWidget;

// What the programs need of the operating system beyond Qt, behind one
// interface with an implementation per platform.
class Platform {
public:
    virtual ~Platform() = default;

    // The one instance for this platform (tests may replace it).
    static Platform &instance();
    static void setInstance(std::unique_ptr<Platform> platform);

    // Writes the installation record (SetupPath, Version); failures are ignored.
    virtual void registerInstallation(const QString &rootPath, const QString &version) = 0;
    // True on a Simplified-Chinese system.
    virtual bool isSimplifiedChineseSystem() = 0;

    // Window identity: a top-level window published under a class name and a
    // title can be found and asked to close by other programs of the user.
    virtual void publishWindow(QWidget *window, const QString &className, const QString &title) = 0;
    virtual void withdrawWindow(QWidget *window) = 0;
    virtual bool findWindow(const QString &className, const QString &title) = 0;
    // Asks the window to close as WM_CLOSE would and waits for it to answer;
    // true when it was found and asked.
    virtual bool sendClose(const QString &className, const QString &title) = 0;
    // Asks without waiting.
    virtual bool postClose(const QString &className, const QString &title) = 0;
    // Hands a file to the published window, as a second start of its program
    // does: the window receives a QFileOpenEvent for path from its event
    // loop. True when the window took the request; false when none answers
    // (also where the platform offers no such hand-over).
    virtual bool sendOpenFile(const QString &className, const QString &title, const QString &path)
    {
        Q_UNUSED(className)
        Q_UNUSED(title)
        Q_UNUSED(path)
        return false;
    }
};
