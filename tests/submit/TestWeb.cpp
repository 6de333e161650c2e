#include "DialogScript.h"
#include "ErrorGuard.h"
#include "SubmitTestSupport.h"
#include "TFrmWeb.h"
#include "THttpGet.h"
#include "TPicturePage.h"
#include "RawHttpServer.h"
#include "ScriptedHttpServer.h"
#include "TUploadAnswer.h"
#include "TestRegistry.h"
#include "TextCodec.h"
#include "VirtualDisplay.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray Accept = "text/html, */*";
const QByteArray UserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// The picture page's waits: a page load of the Web engine, a request it makes
// or a frame it draws; and the run of that test under X, which outlasts them all.
constexpr int PageLoadMs = 45000;
constexpr int PageStepMs = 20000;
constexpr int SubRunMs = 2 * PageLoadMs + 3 * PageStepMs + 50000;
// How long the page must show in the tab without a gap to count as shown.
constexpr int PageSteadyMs = 300;

} // namespace

class TestWeb : public QObject {
    Q_OBJECT

    // A dialog for a1.dda whose first address is the test server.
    std::unique_ptr<TFrmWeb> makeDialog(const QStringList &extra = {}, const QString &dataName = QStringLiteral("a1.dda"))
    {
        m_folder->writeSendIni(QStringList{QStringLiteral("web/count=1"),
                                           QStringLiteral("web/host1=") + QString::fromLatin1(m_server->base()) + "/",
                                           "web/testurl=test.asp", "web/xmlurl=up.asp?data=",
                                           "web/picurl=pic.asp?id=", "web/mtesturl=mtest.asp",
                                           "web/testenabled=1"}
                               + extra);
        auto dialog = std::make_unique<TFrmWeb>(m_folder->bin(), m_folder->data() + "/" + dataName);
        m_copy = m_folder->data() + "/" + dataName + ".xml";
        writeFile(m_copy, TextCodec::encode(QStringLiteral("<a-b.c_d~>\r\n  中 b\r\n</a>\r\n")));
        dialog->SetSubmitFile(m_copy);
        dialog->SetPictureFile(m_folder->data() + QStringLiteral("/图 1.png"));
        return dialog;
    }

    QString status(TFrmWeb &dialog) { return dialog.StatusBar1->currentMessage(); }

private slots:
    void init()
    {
        m_folder = std::make_unique<SubmitFolder>();
        m_server = std::make_unique<ScriptedHttpServer>();
        m_script = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        m_script.reset();
        m_server.reset();
        m_folder.reset();
    }

    void noticeAndTestButtonFollowTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("testEnabled");
        QTest::newRow("standard set-up") << QString() << false;
        QTest::newRow("testenabled=0") << QStringLiteral("web/testenabled=0") << false;
        QTest::newRow("testenabled=1") << QStringLiteral("web/testenabled=1") << true;
    }

    void noticeAndTestButtonFollowTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, testEnabled);
        m_folder->writeSendIni(setting.isEmpty() ? QStringList{"web/count=0"} : QStringList{setting});
        TFrmWeb dialog(m_folder->bin(), m_folder->data() + "/a1.dda");
        dialog.SetSubmitFile(QStringLiteral("/d/a1.dda.xml"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("通过 Web 方式直接发送"));
        QCOMPARE(dialog.GroupBox1->title(), QStringLiteral("Web 地址簿"));
        QCOMPARE(dialog.BtnTest->isEnabled(), testEnabled);
        QVERIFY(!dialog.BtnWeb->isEnabled());
        QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabFile);
        QCOMPARE(dialog.CobWeb->count(), 0);
        dialog.ShowModal();
        QCOMPARE(dialog.EdtFileName->text(), QStringLiteral("/d/a1.dda.xml"));
        const QStringList notice{QStringLiteral("通过 Web 方式直接发送暂不可用，仅供查看！")};
        QStringList shown = m_script->texts();
        shown.removeAll(QString());
        QCOMPARE(shown, testEnabled ? QStringList{} : notice);
    }

    void connectionTest_data()
    {
        QTest::addColumn<int>("statusCode");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("failureMessage");
        QTest::newRow("ok") << 200 << QByteArray("ok") << true << false;
        QTest::newRow("upper-case OK") << 200 << QByteArray("OK") << false << false;
        QTest::newRow("ok with a line break") << 200 << QByteArray("ok\r\n") << false << false;
        QTest::newRow("empty body") << 200 << QByteArray() << false << false;
        QTest::newRow("error status with ok") << 500 << QByteArray("ok") << false << true;
        QTest::newRow("not found") << 404 << QByteArray("ok") << false << true;
        QTest::newRow("redirect is not followed") << 302 << QByteArray("ok") << false << true;
    }

    void connectionTest()
    {
        QFETCH(int, statusCode);
        QFETCH(QByteArray, body);
        QFETCH(bool, passed);
        QFETCH(bool, failureMessage);
        auto dialog = makeDialog();
        m_server->answer(statusCode, body);
        dialog->BtnTest->click();
        QCOMPARE(m_server->targets(), QList<QByteArray>{"/test.asp"});
        const ScriptedHttpServer::Request &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Accept"), Accept);
        QCOMPARE(request.header("User-Agent"), UserAgent);
        QCOMPARE(dialog->BtnWeb->isEnabled(), passed);
        QCOMPARE(status(*dialog), passed ? QStringLiteral("测试通过!") : QStringLiteral("测试尚未通过!"));
        QCOMPARE(m_script->count(QStringLiteral("网络连接有问题,测试无法通过！")), failureMessage ? 1 : 0);
        QVERIFY(dialog->BtnTest->isEnabled());
        QVERIFY(!dialog->BtnCancel->isVisible());
    }

    void passedTestKeepsUploadEnabled()
    {
        auto dialog = makeDialog();
        m_server->answer(200, "ok");
        m_server->answer(200, "no");
        dialog->BtnTest->click();
        dialog->BtnTest->click();
        QCOMPARE(status(*dialog), QStringLiteral("测试尚未通过!"));
        QVERIFY(dialog->BtnWeb->isEnabled());
    }

    void kindChoosesTheParts_data()
    {
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow(".dma") << QStringLiteral("a1.dma") << QByteArray("/mtest.asp");
        QTest::newRow("third kind: the bare address") << QStringLiteral("a1.txt") << QByteArray("/");
    }

    void kindChoosesTheParts()
    {
        QFETCH(QString, dataName);
        QFETCH(QByteArray, target);
        auto dialog = makeDialog({}, dataName);
        dialog->BtnTest->click();
        QCOMPARE(m_server->targets(), QList<QByteArray>{target});
    }

    void typedAddressIsTakenAsTyped()
    {
        auto dialog = makeDialog();
        dialog->CobWeb->setEditText(QString::fromLatin1(m_server->base()) + QStringLiteral("/review desk/"));
        dialog->BtnTest->click();
        QCOMPARE(m_server->targets(), QList<QByteArray>{"/review%20desk/test.asp"});
        QCOMPARE(status(*dialog), QStringLiteral("测试通过!"));
    }

    void noServer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
        QTest::newRow("no address: the bare test part") << QString();
    }

    void noServer()
    {
        QFETCH(QString, address);
        auto dialog = makeDialog();
        dialog->CobWeb->setEditText(address);
        dialog->BtnTest->click();
        QCOMPARE(m_script->count(QStringLiteral("网络连接有问题,测试无法通过！")), 1);
        QCOMPARE(status(*dialog), QStringLiteral("测试尚未通过!"));
        QVERIFY(m_server->requests().isEmpty());
    }

    // A server that never answers: the dialog says that the request is under
    // way and offers to cancel; a cancel or the time-out fails the test.
    void serverNeverAnswers_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("timed out") << false;
    }

    void serverNeverAnswers()
    {
        QFETCH(bool, cancel);
        auto dialog = makeDialog();
        m_server->answerSilently();
        dialog->Http().SetTimeout(cancel ? 60000 : 400);
        bool underWay = false;
        QString underWayStatus;
        QTimer::singleShot(200, dialog.get(), [&] {
            underWay = dialog->BtnCancel->isVisibleTo(dialog.get()) && !dialog->BtnTest->isEnabled()
                && !dialog->BtnExit->isEnabled();
            underWayStatus = status(*dialog);
            if (cancel)
                dialog->BtnCancel->click();
        });
        QElapsedTimer clock;
        clock.start();
        dialog->BtnTest->click();
        QVERIFY(clock.elapsed() < 30000);
        QVERIFY(underWay);
        QVERIFY(underWayStatus.startsWith(QStringLiteral("正在与服务器通信")));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_script->count(QStringLiteral("网络连接有问题,测试无法通过！")), 1);
        QCOMPARE(status(*dialog), QStringLiteral("测试尚未通过!"));
        QVERIFY(dialog->BtnTest->isEnabled());
        QVERIFY(dialog->BtnExit->isEnabled());
    }

    void closingWhileUnderWayCancelsQuietly()
    {
        auto dialog = makeDialog();
        m_server->answerSilently();
        QTimer::singleShot(200, dialog.get(), [&] { dialog->reject(); });
        dialog->BtnTest->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(m_script->texts().isEmpty());
        QVERIFY(!dialog->Http().IsRunning());
    }

    void upload_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ok and a record number") << QByteArray("ok123456789012345") << QByteArray("456789012345")
                                                << QStringLiteral("ok123456789012345");
        QTest::newRow("exactly ok") << QByteArray("ok") << QByteArray("ok") << QStringLiteral("ok");
        // The identifier is the answer's own last bytes, escaped where a URL
        // would not carry them: a NUL no longer cuts the page's address.
        QTest::newRow("NUL, GB2312 and URL bytes in the identifier")
            << QByteArray("okAB\0-._~\xD6\xD0&=#", 14) << QByteArray("AB%00-._~%D6%D0%26%3D%23")
            << QStringLiteral("okAB\uFFFD-._~中&=#");
        QTest::newRow("upper-case OK fails") << QByteArray("OK123456789012") << QByteArray()
                                             << QStringLiteral("OK123456789012");
        QTest::newRow("anything else fails") << QByteArray("error") << QByteArray() << QStringLiteral("error");
    }

    void upload()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, identifier);
        QFETCH(QString, shown);
        auto dialog = makeDialog();
        m_server->answer(200, answer);
        m_server->serve("/pic.asp", "<html><body>picture</body></html>", "text/html");
        QVERIFY(ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        // The request line carries the encoded data byte for byte, the
        // escapes of "-", ".", "_" and "~" included.
        QCOMPARE(m_server->targets().value(0), QByteArray("/up.asp?data=%3Ca%2Db%2Ec%5Fd%7E%3E%D6%D0%2520b%3C%2Fa%3E"));
        QCOMPARE(m_server->requests().first().header("User-Agent"), UserAgent);
        QCOMPARE(m_server->requests().first().header("Accept"), Accept);
        QCOMPARE(dialog->LastResponse(), answer);
        QCOMPARE(dialog->MemoResult->toPlainText(), shown);
        if (identifier.isEmpty()) {
            QCOMPARE(m_script->texts(), QStringList{QStringLiteral("上传文件出错！")});
            QCOMPARE(m_script->requests().first().title, QStringLiteral("错误"));
            QCOMPARE(dialog->PageControl1->currentWidget(), dialog->TabFile);
            QVERIFY(dialog->PicturePage->Url().isEmpty());
        } else {
            QVERIFY(m_script->texts().isEmpty());
            QCOMPARE(dialog->PageControl1->currentWidget(), dialog->TabPicture);
            // The picture's own path, not encoded, with the picture extension.
            const QByteArray path = QFile::encodeName(m_folder->data()) + "/%CD%BC%201.jpg";
            QCOMPARE(dialog->PicturePage->Url(), m_server->base() + "/pic.asp?id=" + identifier + "&strPath=" + path);
        }
        QVERIFY(QFile::exists(m_copy));
    }

    // A long answer that begins with "ok": the tab shows a bounded part of
    // it and says that it is cut; the identifier is still the answer's end.
    void longAnswerIsShownInPart()
    {
        auto dialog = makeDialog();
        QByteArray answer = "ok" + QByteArray(300 * 1024, 'x');
        // A double-byte character across the cut is left out whole.
        answer[TUploadAnswer::ShownBytes - 1] = '\xD6';
        answer[TUploadAnswer::ShownBytes] = '\xD0';
        answer += "ABCDEFGHIJKL";
        m_server->answer(200, answer);
        QVERIFY(ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        const QString text = dialog->MemoResult->toPlainText();
        QVERIFY2(text.size() < 2 * TUploadAnswer::ShownBytes, QByteArray::number(text.size()).constData());
        QVERIFY(text.startsWith(QStringLiteral("okxxx")));
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QVERIFY(text.contains(QStringLiteral("应答共 %1 字节").arg(answer.size())));
        QVERIFY(text.contains(QStringLiteral("只显示前 %1 字节").arg(TUploadAnswer::ShownBytes - 1)));
        QCOMPARE(dialog->LastResponse(), answer);
        QVERIFY(dialog->PicturePage->Url().contains("/pic.asp?id=ABCDEFGHIJKL&strPath="));
    }

    // Fifty megabytes that begin with "ok" are refused at the cap, quickly
    // and plainly; nothing of them reaches the tab or the picture page.
    void hugeAnswerIsRefused()
    {
        auto dialog = makeDialog();
        RawHttpServer huge({{"HTTP/1.1 200 OK\r\nContent-Length: 52428802\r\n\r\nok"}, 0, QByteArray(64 * 1024, 'x'), true});
        dialog->CobWeb->setEditText(QString::fromLatin1(huge.base()) + "/");
        QVERIFY(!ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QCOMPARE(m_script->requests().size(), 1);
        QCOMPARE(m_script->requests().first().kind, Dialogs::Kind::Error);
        QVERIFY2(m_script->requests().first().text.contains(QStringLiteral("超过 1 MB")),
                 qPrintable(m_script->requests().first().text));
        QVERIFY(dialog->MemoResult->toPlainText().isEmpty());
        QVERIFY(dialog->PicturePage->Url().isEmpty());
        QVERIFY(dialog->BtnExit->isEnabled());
    }

    void uploadsOfOneShowingAreListed()
    {
        auto dialog = makeDialog();
        m_server->answer(200, "first");
        m_server->answer(200, "second");
        ErrorGuard::run([&] { dialog->BtnWebClick(); });
        ErrorGuard::run([&] { dialog->BtnWebClick(); });
        QCOMPARE(dialog->MemoResult->toPlainText(), QStringLiteral("first\nsecond"));
    }

    void failedUploadIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<int>("statusCode");
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
    }

    void failedUploadIsReportedAndChangesNothing()
    {
        QFETCH(int, statusCode);
        auto dialog = makeDialog();
        m_server->answer(statusCode, "ok123456789012");
        QVERIFY(!ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QVERIFY(dialog->MemoResult->toPlainText().isEmpty());
        QVERIFY(dialog->LastResponse().isEmpty());
        QCOMPARE(dialog->PageControl1->currentWidget(), dialog->TabFile);
        QCOMPARE(m_script->requests().size(), 1);
        QCOMPARE(m_script->requests().first().kind, Dialogs::Kind::Error);
        QVERIFY(m_script->requests().first().text.contains(QString::number(statusCode)));
    }

    // With another "updatedext" the copy lives on under its new name, and a
    // second upload of the same showing finds no copy to send.
    void uploadedCopyIsRenamed()
    {
        auto dialog = makeDialog({QStringLiteral("web/updatedext=.sent")});
        m_server->answer(200, "ok000000000001");
        m_server->serve("/pic.asp", "<html></html>", "text/html");
        QVERIFY(ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QVERIFY(!QFile::exists(m_copy));
        QVERIFY(QFile::exists(m_folder->data() + "/a1.dda.sent"));
        const int before = int(m_server->requests().size());
        QVERIFY(!ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QCOMPARE(int(m_server->requests().size()), before);
    }

    // Renaming never writes over a file of the new name: with the kind's own
    // extension that would be the data file.
    void renamingNeverReplacesAFile()
    {
        auto dialog = makeDialog({QStringLiteral("web/updatedext=")});
        const QString dataFile = m_folder->data() + "/a1.dda";
        writeFile(dataFile, "the data file");
        m_server->answer(200, "ok000000000001");
        QVERIFY(ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QCOMPARE(readFile(dataFile), QByteArray("the data file"));
        QVERIFY(QFile::exists(m_copy));
    }

    // The middle of the page as the screen shows it: the viewer's own window
    // inside the tab, not the widget's.
    static bool showsRed(const QWidget &page)
    {
        const QImage shot = page.screen()->grabWindow(page.winId()).toImage();
        return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(Qt::red);
    }

    // The page shows in the tab and stays there: every grab over a span shows
    // it. The page redraws when the tab's status line goes after the load, and
    // a frame of that redraw starts the span anew. Each try grabs once, so that
    // two looks at a changing screen never disagree within one check.
    static bool showsRedSteadily(const QWidget &page)
    {
        QElapsedTimer shown;
        return QTest::qWaitFor(
            [&] {
                if (!showsRed(page)) {
                    shown.invalidate();
                    return false;
                }
                if (!shown.isValid())
                    shown.start();
                return shown.elapsed() >= PageSteadyMs;
            },
            PageStepMs);
    }

    // The viewer program shows the server's picture page: it loads the page
    // and what the page itself asks for.
    void picturePageIsShown()
    {
        m_server->serve("/pic.asp",
                        "<html><head><title>p</title></head><body style=\"background:#ff0000\">"
                        "<img src=\"/seen.png\"></body></html>",
                        "text/html");
        m_server->serve("/seen.png", "x", "image/png");
        m_server->serve("/other.asp", "<html><body><img src=\"/seen2.png\"></body></html>", "text/html");
        m_server->serve("/seen2.png", "x", "image/png");
        TPicturePage page(m_folder->bin() + QStringLiteral("/KelvoWeb"));
        page.resize(600, 400);
        page.show();
        QSignalSpy loaded(&page, &TPicturePage::Loaded);
        const QByteArray url = m_server->base() + "/pic.asp?id=000000000001&strPath=/d/%CD%BC.jpg";
        page.Navigate(url);
        QTRY_VERIFY_WITH_TIMEOUT(page.IsLoaded(), PageLoadMs);
        QVERIFY(m_server->targets().contains("/pic.asp?id=000000000001&strPath=/d/%CD%BC.jpg"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->targets().contains("/seen.png"), PageStepMs);
        // In the tab where the window system allows it, else in a window of
        // its own, which the tab names.
        QCOMPARE(page.IsEmbedded(), TPicturePage::CanEmbed());
        if (!page.IsEmbedded())
            QVERIFY(page.StatusText().startsWith(QStringLiteral("图片页面已在单独的窗口中打开：") + QString::fromLatin1(url)));
        else
            QVERIFY2(showsRedSteadily(page), "the page does not show in the tab");

        page.Navigate(m_server->base() + "/other.asp");
        QVERIFY(!page.IsLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(page.IsLoaded(), PageLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->targets().contains("/seen2.png"), PageStepMs);
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
    }

    // The same page under an X server, where the viewer's window sits in the
    // tab: this test program runs the test above there. Not in the sanitizer
    // build: there the viewer is the Web engine under an instrumented host,
    // whose start under X can outlast any fair wait on a small machine; the
    // page itself is checked there by the test above, and under X by the
    // normal build.
    void picturePageSitsInTheTabUnderX()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the Web engine under X is checked by the normal build");
#endif
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("already under X");
        VirtualDisplay x;
        if (x.display().isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("TestWeb::picturePageIsShown")});
        // Longer than all the waits of the test it runs, so that a failure
        // there is reported with its own words.
        const bool finished = run.waitForFinished(SubRunMs);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        const QByteArray output = run.readAll();
        QVERIFY2(finished, output.constData());
        QVERIFY2(run.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestWeb::picturePageIsShown()"), output.constData());
    }

    // The exchange lives in the installation's HTTP plugin: without it
    // nothing is sent, the upload names the missing module and the test
    // fails as without a network.
    void missingHttpPluginIsReported()
    {
        auto dialog = makeDialog();
        QVERIFY(QFile::remove(THttpGet::PluginPath(m_folder->bin())));
        QVERIFY(!ErrorGuard::run([&] { dialog->BtnWebClick(); }));
        QCOMPARE(m_script->requests().size(), 1);
        QCOMPARE(m_script->requests().first().kind, Dialogs::Kind::Error);
        QVERIFY(m_script->requests().first().text.contains(QStringLiteral("无法载入网络模块")));
        QVERIFY(m_script->requests().first().text.contains(QStringLiteral("KelvoHttp")));
        dialog->BtnTest->click();
        QCOMPARE(m_script->count(QStringLiteral("网络连接有问题,测试无法通过！")), 1);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(dialog->BtnTest->isEnabled());
    }

    void missingViewerIsToldOnTheTab()
    {
        TPicturePage page(m_folder->bin() + QStringLiteral("/NoSuchViewer"));
        page.Navigate("http://127.0.0.1:1/pic.asp");
        QTRY_VERIFY(page.StatusText().contains(QStringLiteral("未能运行")));
        QVERIFY(page.StatusText().contains(QStringLiteral("http://127.0.0.1:1/pic.asp")));
        QVERIFY(!page.IsLoaded());
    }

private:
    std::unique_ptr<SubmitFolder> m_folder;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<DialogScript> m_script;
    QString m_copy;
};

KELVO_REGISTER_TEST(TestWeb)
#include "TestWeb.moc"
