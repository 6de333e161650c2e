/*
 * Shows a Web page in a widget by running a separate viewer program, or hands the page to the
 * default browser where PlatformFiles reports no viewer. Navigate starts the viewer or sends a
 * running one "open"; its output lines pass through ReadViewer to ViewerLine, where "window" leads
 * to Embed and "loaded" to the Loaded signal. When the process ends, ViewerEnded takes its window
 * out and says why, but the QProcess object stays until StopViewer deletes it.
 */
#include "TPicturePage.h"

#include "PlatformFiles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <QDesktopServices>

namespace {
constexpr int ViewerEndMs = 3000;
}

TPicturePage::TPicturePage(const QString &viewerProgram, QWidget *parent)
    : QWidget(parent)
    , m_program(viewerProgram)
    , m_layout(new QVBoxLayout(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("PicturePage"));
    m_status->setObjectName(QStringLiteral("PicturePageStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_status);
}

TPicturePage::~TPicturePage()
{
    StopViewer();
}

bool TPicturePage::CanEmbed()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows");
}

QString TPicturePage::StatusText() const
{
    return m_status->text();
}

void TPicturePage::SetStatus(const QString &text)
{
    m_status->setText(text);
    // An embedded, loaded page needs no text, so the label hides. Callers set m_loaded first,
    // because the visibility is worked out from it here.
    m_status->setVisible(!IsEmbedded() || !m_loaded);
}

void TPicturePage::Navigate(const QByteArray &url)
{
    m_url = url;
    m_loaded = false;
    if (!PlatformFiles::hasPictureViewer()) {
        // No Web engine is built here: the user's default browser shows the page.
        const bool opened = QDesktopServices::openUrl(QUrl::fromEncoded(url));
        m_loaded = opened;
        SetStatus((opened ? QStringLiteral("图片页面已在默认浏览器中打开：")
                          : QStringLiteral("无法在默认浏览器中打开图片页面："))
                  + QString::fromUtf8(url));
        emit Loaded(opened, url);
        return;
    }
    SetStatus(QStringLiteral("正在打开图片页面：") + QString::fromUtf8(url));
    // A viewer that is still starting or has already ended takes no command; StartViewer replaces
    // it with a new one.
    if (m_viewer && m_viewer->state() == QProcess::Running) {
        m_viewer->write("open " + url + '\n');
        return;
    }
    StartViewer();
}

void TPicturePage::StartViewer()
{
    // Also deletes the object of a viewer that ended by itself, which m_viewer still points to.
    StopViewer();
    m_viewer = new QProcess(this);
    m_viewer->setProcessChannelMode(QProcess::SeparateChannels);
    m_viewer->setStandardErrorFile(QProcess::nullDevice());
    connect(m_viewer, &QProcess::readyReadStandardOutput, this, &TPicturePage::ReadViewer);
    connect(m_viewer, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        ViewerEnded(status == QProcess::NormalExit && exitCode == 0
                        ? QStringLiteral("图片页面的窗口已关闭。页面地址：%1")
                        : QStringLiteral("页面程序 %2 意外结束，图片页面无法显示。页面地址：%1"));
    });
    // A program that never started emits no finished signal, so that case is reported from here; a
    // crash reaches the handler above.
    connect(m_viewer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ViewerEnded(QStringLiteral("无法显示图片页面（页面程序 %2 未能运行）。页面地址：%1"));
    });
    m_viewer->start(m_program, {QString::fromUtf8(m_url)});
}

void TPicturePage::ReadViewer()
{
    m_pending += m_viewer->readAllStandardOutput();
    // Output arrives in arbitrary pieces: complete lines are handled, and an unfinished one waits
    // in m_pending for the next read.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        ViewerLine(line);
    }
}

void TPicturePage::ViewerLine(const QByteArray &line)
{
    // "window 4660" gives the decimal window number 4660. Without a usable number, or where
    // embedding is not possible, the viewer is told to show its window on its own.
    if (line.startsWith("window ")) {
        bool ok = false;
        const quint64 id = line.mid(7).toULongLong(&ok);
        if (ok && CanEmbed())
            Embed(id);
        else
            m_viewer->write("show\n");
    } else if (line.startsWith("loaded ")) {
        // The flag stands at index 7 and the URL starts at index 9, so "loaded 1 U" means success
        // for U.
        const bool ok = line.mid(7, 1) == "1";
        m_loaded = ok;
        const QString where = QString::fromUtf8(m_url);
        if (!ok)
            SetStatus(QStringLiteral("图片页面无法打开：") + where);
        else if (IsEmbedded())
            SetStatus(QString());
        else
            SetStatus(QStringLiteral("图片页面已在单独的窗口中打开：") + where);
        emit Loaded(ok, line.mid(9));
    }
}

void TPicturePage::Embed(quint64 windowId)
{
    m_window = QWindow::fromWinId(WId(windowId));
    if (!m_window) {
        m_viewer->write("show\n");
        return;
    }
    // The container takes ownership of the window, so deleting the container also deletes
    // m_window, and the QPointer then becomes null.
    m_container = QWidget::createWindowContainer(m_window, this);
    m_container->setObjectName(QStringLiteral("PicturePageWindow"));
    m_layout->addWidget(m_container, 1);
    m_container->show();
    // The viewer draws its page only while its view is shown.
    m_viewer->write("show\n");
}

void TPicturePage::ViewerEnded(const QString &why)
{
    if (m_container) {
        delete m_container;
        m_container = nullptr;
    }
    // During StopViewer the end is expected: the container is removed, but the status text stays
    // as it is.
    if (m_viewer && m_viewer->property("stopping").toBool())
        return;
    m_loaded = false;
    // Both values go in with one call, so that a "%20" inside the URL is not taken for a place
    // marker.
    SetStatus(why.arg(QString::fromUtf8(m_url), m_program));
}

// Closing its input ends the viewer; its window leaves the tab first, so
// that it never shows up on its own.
void TPicturePage::StopViewer()
{
    if (!m_viewer)
        return;
    // Set before waiting, because waitForFinished can emit finished and so run ViewerEnded in the
    // middle of this method.
    m_viewer->setProperty("stopping", true);
    if (m_container)
        m_container->hide();
    if (m_viewer->state() != QProcess::NotRunning) {
        m_viewer->closeWriteChannel();
        // Blocks the caller for at most 3000 ms, then once more as long after the kill.
        if (!m_viewer->waitForFinished(ViewerEndMs)) {
            m_viewer->kill();
            m_viewer->waitForFinished(ViewerEndMs);
        }
    }
    // ViewerEnded may already have deleted the container during the wait; the pointer is null then
    // and the delete does nothing.
    delete m_container;
    m_container = nullptr;
    m_viewer->disconnect(this);
    delete m_viewer;
    m_viewer = nullptr;
}
