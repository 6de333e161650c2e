#include "TWebViewer.h"
#include "ProductTitle.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineView>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

TWebViewer::TWebViewer(const QUrl &url)
    : m_view(new QWebEngineView)
{
    m_view->setWindowTitle(productTitle());
    m_view->resize(800, 600);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        Tell(QByteArrayLiteral("loaded ") + (ok ? "1 " : "0 ") + m_view->url().toEncoded());
    });
    m_view->setUrl(url);
    // A native window of its own that the caller can take into its dialog.
    m_view->setAttribute(Qt::WA_NativeWindow);
    Tell(QByteArrayLiteral("window ") + QByteArray::number(quint64(m_view->winId())));
    ListenToInput();
}

TWebViewer::~TWebViewer()
{
    delete m_view;
}

void TWebViewer::Tell(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void TWebViewer::ListenToInput()
{
    // The thread is left to the end of the process: it may wait in a read
    // that only the end of the input finishes.
    QPointer<TWebViewer> self(this);
    std::thread([self] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QByteArray command = QByteArray::fromStdString(line).trimmed();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self, command] { if (self) self->Command(command); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                                  Qt::QueuedConnection);
    }).detach();
}

void TWebViewer::Command(const QByteArray &line)
{
    if (line.startsWith("open "))
        m_view->setUrl(QUrl::fromEncoded(line.mid(5)));
    else if (line == "show")
        m_view->show();
}
