#pragma once
#include "Platform.h"

#ifdef Q_OS_WIN

#include <QHash>
#include <QPointer>

// The platform on Windows: the registry, and top-level windows found by
// class name and title and closed with WM_CLOSE.
//
// Qt gives its windows class names of its own, so a published window also
// carries the class name it stands for as a window property holding a
// global atom; finding accepts either the real or the published class name.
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

private:
    struct Published {
        QPointer<QWidget> window;
        quintptr handle = 0;
        unsigned short atom = 0;
    };
    QHash<QWidget *, Published> m_published;
};

#endif
