#pragma once
#include <QObject>
#include <QUrl>

class QWebEngineView;

// The viewer's conversation with the program that started it. Standard
// output carries one line per event:
//   window <id>          the native window of the page, ready to be embedded
//   loaded 1|0 <url>     a page finished loading, well or not
// Standard input takes one command per line:
//   open <url>           show another page
//   show                 show the page: in the caller's window once that has
//                        taken the window in, else in a window of its own
// The viewer ends when its standard input closes.
class TWebViewer : public QObject {
    Q_OBJECT
public:
    explicit TWebViewer(const QUrl &url);
    ~TWebViewer() override;

private:
    // Reads standard input on a thread of its own, which blocks there.
    void ListenToInput();
    void Command(const QByteArray &line);
    void Tell(const QByteArray &line);

    QWebEngineView *m_view;
};
