#pragma once
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProcess;
class QVBoxLayout;
class QWindow;

// The server's picture page on the Web dialog's tab. The page is shown by
// the viewer program KelvoWeb of the installation, so that Kelvo never loads
// the Web engine: its window is taken into the tab where the window system
// allows it, and otherwise shown on its own while the tab says where the
// page is. The viewer ends with this widget. On Windows the user's default
// browser shows the page, and the tab says so.
class TPicturePage : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePage(const QString &viewerProgram, QWidget *parent = nullptr);
    ~TPicturePage() override;

    // Shows the page of the URL, as encoded; a later call shows another page.
    void Navigate(const QByteArray &url);
    QByteArray Url() const { return m_url; }
    // The text the tab shows about the page.
    QString StatusText() const;
    // True once the viewer reported that the current page has loaded.
    bool IsLoaded() const { return m_loaded; }
    // True when the viewer's window sits in the tab.
    bool IsEmbedded() const { return m_container != nullptr; }
    // Where the window system lets one program's window sit in another's.
    static bool CanEmbed();

signals:
    // The viewer finished loading a page.
    void Loaded(bool ok, const QByteArray &url);

private:
    void StartViewer();
    void ReadViewer();
    void ViewerLine(const QByteArray &line);
    // why holds %1 for the page's address and %2 for the viewer program.
    void ViewerEnded(const QString &why);
    void Embed(quint64 windowId);
    void StopViewer();
    void SetStatus(const QString &text);

    QString m_program;
    QByteArray m_url;
    bool m_loaded = false;
    QVBoxLayout *m_layout;
    QLabel *m_status;
    QProcess *m_viewer = nullptr;
    QWidget *m_container = nullptr;
    QPointer<QWindow> m_window;
    QByteArray m_pending;
};
