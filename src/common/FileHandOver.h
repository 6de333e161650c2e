#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The files other starts hand to a window, delivered one at a time: the
// next waits until the window has dealt with the one before (which may ask
// its questions in a loop of their own), and only a few may wait at all.
class FileHandOver : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxWaiting = 16;

    // Lives as long as the window, as its child.
    explicit FileHandOver(QWidget *window);
    // The hand-over of this window, made at the first use.
    static FileHandOver *of(QWidget *window);

    // Queues a file; false when too many wait, and then nothing is done with it.
    bool offer(const QString &path, const QByteArray &activationToken);
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Entry {
        QString path;
        QByteArray token;
    };
    void deliverAll();

    QPointer<QWidget> m_window;
    QList<Entry> m_waiting;
    bool m_delivering = false;
    bool m_scheduled = false;
};
