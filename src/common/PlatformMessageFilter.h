#pragma once
#include <QtGlobal>

#ifdef Q_OS_WIN

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPointer>
#include <QString>

class QWidget;

// Takes the files other starts hand to our published windows: a WM_COPYDATA
// message marked as ours, whose data is the file's absolute path in UTF-16.
// The data comes from another process and is only ever a path to open as a
// data file: anything else, or a path too long, is refused unread.
class PlatformMessageFilter : public QAbstractNativeEventFilter {
public:
    // The mark of a hand-over in COPYDATASTRUCT::dwData ("KLVO").
    static constexpr quintptr OpenFileTag = 0x4b4c564f;
    // The longest path Windows can name, in UTF-16 code units.
    static constexpr int MaxPathLength = 32767;
    // What the message returns; 0 is a window that does not take hand-overs.
    enum Answer : qintptr { Taken = 1, Busy = 2, Refused = 3 };

    // The path in a hand-over's data, or an empty text when it is no
    // absolute path of a bounded length.
    static QString pathOf(const void *data, quint32 size);

    void addWindow(quintptr handle, QWidget *window);
    void removeWindow(quintptr handle);
    bool isEmpty() const { return m_windows.isEmpty(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Answer take(QWidget *window, const void *data, quint32 size);

    QHash<quintptr, QPointer<QWidget>> m_windows;
};

#endif
