#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder that shows up in its parent's listing but cannot be listed itself,
// even for root: its full path is longer than the system allows, while its
// parent's is not. It sits at the end of a chain of long folder names.
class UnlistableFolder {
public:
    explicit UnlistableFolder(const QString &under)
    {
        // The parent's path stays under the limit of 4096 bytes, the child's goes over it.
        constexpr int ParentLength = 3900;
        m_parent = QDir::cleanPath(under);
        while (ParentLength - m_parent.size() > 251)
            m_parent += QLatin1Char('/') + QString(250, QLatin1Char('d'));
        m_parent += QLatin1Char('/') + QString(ParentLength - m_parent.size() - 1, QLatin1Char('e'));
        QDir().mkpath(m_parent);
        m_name = QString(250, QLatin1Char('x'));
        m_fd = ::open(QFile::encodeName(m_parent).constData(), O_RDONLY | O_DIRECTORY);
        if (m_fd >= 0)
            m_made = ::mkdirat(m_fd, QFile::encodeName(m_name).constData(), 0755) == 0;
    }
    ~UnlistableFolder()
    {
        if (m_made)
            ::unlinkat(m_fd, QFile::encodeName(m_name).constData(), AT_REMOVEDIR);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnlistableFolder(const UnlistableFolder &) = delete;
    UnlistableFolder &operator=(const UnlistableFolder &) = delete;

    bool isValid() const { return m_made; }
    // The folder that lists fine and holds the unlistable one.
    QString parent() const { return m_parent; }
    QString path() const { return m_parent + QLatin1Char('/') + m_name; }

private:
    QString m_parent;
    QString m_name;
    int m_fd = -1;
    bool m_made = false;
};
