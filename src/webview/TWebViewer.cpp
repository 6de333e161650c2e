#include "TWebViewer.h"

#include <QCoreApplication>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

TWebViewer::TWebViewer(const QUrl &url)
    : m_view(new QWebEngineView)
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    m_view->setWindowTitle(QStringLiteral("Velmarin"));
    m_view->resize(800, 600);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        Tell(QByteArrayLiteral("loaded ") + (ok ? "1 " : "0 ") + m_view->url().toEncoded());
    });
    connect(&m_input, &QSocketNotifier::activated, this, &TWebViewer::ReadCommands);
    m_view->setUrl(url);
    // A native window of its own that the caller can take into its dialog.
    m_view->setAttribute(Qt::WA_NativeWindow);
    Tell(QByteArrayLiteral("window ") + QByteArray::number(quint64(m_view->winId())));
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

void TWebViewer::ReadCommands()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        m_input.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_pending.append(buffer, qsizetype(got));
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        Command(m_pending.left(end).trimmed());
        m_pending.remove(0, end + 1);
    }
}

void TWebViewer::Command(const QByteArray &line)
{
    if (line.startsWith("open "))
        m_view->setUrl(QUrl::fromEncoded(line.mid(5)));
    else if (line == "show")
        m_view->show();
}
