#pragma once
#include "Platform.h"

#ifdef Q_OS_WIN

#include <QHash>
#include <QPointer>
#include <memory>

class PlatformMessageFilter;

// The platform on Windows: the registry, and top-level windows found by
// class name and title and closed with WM_CLOSE.
//
// Qt gives its windows class names of its own, so a published window also
// carries the class name it stands for as a window property holding a
// global atom; finding accepts either the real or the published class name,
// and the window's caption or the title it was published under.
// A file handed to a published window travels as WM_COPYDATA
// (PlatformMessageFilter).
class PlatformWindows : public Platform {
public:
    PlatformWindows();
    ~PlatformWindows() override;

    void registerInstallation(const QString &rootPath, const QString &version) override;
    bool isSimplifiedChineseSystem() override;

    void publishWindow(QWidget *window, const QString &className, const QString &title) override;
    void withdrawWindow(QWidget *window) override;
    bool findWindow(const QString &className, const QString &title) override;
    bool sendClose(const QString &className, const QString &title) override;
    bool postClose(const QString &className, const QString &title) override;
    bool sendOpenFile(const QString &className, const QString &title, const QString &path) override;

private:
    struct Published {
        QPointer<QWidget> window;
        quintptr handle = 0;
        unsigned short atom = 0;
        unsigned short titleAtom = 0;
    };
    QHash<QWidget *, Published> m_published;
    std::unique_ptr<PlatformMessageFilter> m_messages;
};

#endif
