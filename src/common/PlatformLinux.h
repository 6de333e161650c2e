#pragma once
#include "Platform.h"

#include <QHash>
#include <QPointer>

class LocalLineServer;
class LocalLineSocket;

// The platform on systems other than Windows.
//
// The installation record goes to a system-wide settings file (the path in
// KELVO_REGISTRY_FILE, else the user's record of a read-only installation,
// else /etc/xdg/Tamrel/Kelvo.conf).
//
// Window identity: each published window listens on local sockets in the
// user's runtime folder, named after its class name and title and after its
// title alone (an empty class name finds any class, as on Windows), and answers
// one-line requests: "PING" -> "OK"; "CLOSE" -> the window is asked to close
// as by its close box, then "CLOSED" or "REFUSED"; "POST" -> "OK", then the
// window is asked to close.
class PlatformLinux : public Platform {
public:
    PlatformLinux();
    ~PlatformLinux() override;

    void registerInstallation(const QString &rootPath, const QString &version) override;
    bool isSimplifiedChineseSystem() override;

    void publishWindow(QWidget *window, const QString &className, const QString &title) override;
    void withdrawWindow(QWidget *window) override;
    bool findWindow(const QString &className, const QString &title) override;
    bool sendClose(const QString &className, const QString &title) override;
    bool postClose(const QString &className, const QString &title) override;
    bool sendOpenFile(const QString &className, const QString &title, const QString &path) override;

    static QString registryFilePath();
    // True for a UI language tag in Simplified Chinese ("zh", "zh-CN", "zh-Hans", "zh-SG").
    static bool isSimplifiedChineseLanguage(const QString &uiLanguage);
    // The socket a window of this identity listens on.
    static QString endpointPath(const QString &className, const QString &title);

private:
    LocalLineServer *listen(const QString &path, QWidget *window);
    static void serve(LocalLineServer *server, QWidget *window);
    static void answer(LocalLineSocket *socket, const QPointer<QWidget> &target,
                       const QByteArray &request);
    static void stopListening(QWidget *window);

    QHash<QWidget *, QList<QPointer<LocalLineServer>>> m_servers;
};
