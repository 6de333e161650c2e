#include "FileHandOver.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QTimer>
#include <QWidget>

namespace {

const char *const HandOverName = "kelvoFileHandOver";

} // namespace

FileHandOver::FileHandOver(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QString::fromLatin1(HandOverName));
}

FileHandOver *FileHandOver::of(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *existing = window->findChild<FileHandOver *>(QString::fromLatin1(HandOverName),
                                                           Qt::FindDirectChildrenOnly))
        return existing;
    return new FileHandOver(window);
}

bool FileHandOver::offer(const QString &path, const QByteArray &activationToken)
{
    if (!m_window || m_waiting.size() >= MaxWaiting)
        return false;
    m_waiting.append(Entry{path, activationToken});
    // Delivered from the event loop: the sender does not wait for the
    // questions an open may ask.
    if (!m_delivering && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &FileHandOver::deliverAll);
    }
    return true;
}

void FileHandOver::deliverAll()
{
    m_scheduled = false;
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<FileHandOver> self(this);
    while (m_window && !m_waiting.isEmpty()) {
        const Entry entry = m_waiting.takeFirst();
        // The desktop's leave for the second start to raise a window goes
        // with it: Qt's Wayland support spends it at the window's next
        // activation.
        if (!entry.token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", entry.token);
        QFileOpenEvent event(entry.path);
        // Returns when the window is done with the file, questions and all;
        // files offered meanwhile wait for this loop.
        QCoreApplication::sendEvent(m_window, &event);
        if (!self)
            return;   // went with its window
    }
    m_delivering = false;
}
