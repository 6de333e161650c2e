#include "RawHttpServer.h"
#include "SubmitTestSupport.h"
#include "THttpGet.h"
#include "TestRegistry.h"

#include <QTest>
#include <QTimer>
#include <QCoreApplication>

namespace {

const QByteArray Ok200 = "HTTP/1.1 200 OK\r\n";
const QByteArray Chunked = "Transfer-Encoding: chunked\r\n\r\n";
constexpr qint64 Megabyte = 1 << 20;

} // namespace

// THttpGet against servers that answer with exactly the bytes of a script:
// only an answer that its own framing says is whole, within the cap and the
// deadline, is an answer.
class TestHttpGet : public QObject {
    Q_OBJECT

    THttpGet::Result get(RawHttpServer &server, const QByteArray &path = "/t.asp")
    {
        THttpGet http(m_folder->bin());
        return http.Get(server.base() + path);
    }

private slots:
    void init() { m_folder = std::make_unique<SubmitFolder>(); }
    void cleanup() { m_folder.reset(); }

    void answers_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QByteArray mb(Megabyte, 'x');
        QTest::newRow("by length") << QList<QByteArray>{Ok200 + "Content-Length: 2\r\n\r\nok"} << true
                                   << QByteArray("ok") << QString();
        QTest::newRow("until the server closes") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n", "o", "k"} << true
                                                 << QByteArray("ok") << QString();
        QTest::newRow("in chunks, with an extension and a trailer")
            << QList<QByteArray>{Ok200 + Chunked + "2\r\nok\r\n3;x=y\r\n1", "23\r\n0\r\nX-End: 1\r\n\r\n"} << true
            << QByteArray("ok123") << QString();
        QTest::newRow("a byte at a time")
            << QList<QByteArray>{"H", "TTP/1.1 200 OK\r", "\n", "Content-Length: 3\r\n\r", "\n", "o", "k", "!"}
            << true << QByteArray("ok!") << QString();
        QTest::newRow("an interim answer first")
            << QList<QByteArray>{"HTTP/1.1 100 Continue\r\n\r\n" + Ok200 + "Content-Length: 2\r\n\r\nok"} << true
            << QByteArray("ok") << QString();
        QTest::newRow("NUL bytes in the body") << QList<QByteArray>{Ok200 + "Content-Length: 4\r\n\r\n" + QByteArray("o\0k\0", 4)}
                                               << true << QByteArray("o\0k\0", 4) << QString();
        QTest::newRow("a megabyte") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n", mb} << true << mb << QString();

        QTest::newRow("shorter than announced")
            << QList<QByteArray>{Ok200 + "Content-Length: 1000\r\n\r\nhello"} << false << QByteArray()
            << QStringLiteral("只收到 5 字节");
        QTest::newRow("a gigabyte announced, five bytes sent")
            << QList<QByteArray>{Ok200 + "Content-Length: 1073741824\r\n\r\nhello"} << false << QByteArray()
            << QStringLiteral("超过 1 MB");
        QTest::newRow("chunk size zz") << QList<QByteArray>{Ok200 + Chunked + "zz\r\nok\r\n0\r\n\r\n"} << false
                                       << QByteArray() << QStringLiteral("分块大小无效");
        QTest::newRow("chunk size ffffffffffffffff")
            << QList<QByteArray>{Ok200 + Chunked + "ffffffffffffffff\r\nok"} << false << QByteArray()
            << QStringLiteral("超过 1 MB");
        QTest::newRow("chunks cut off") << QList<QByteArray>{Ok200 + Chunked + "5\r\nhel"} << false << QByteArray()
                                        << QStringLiteral("没有收完");
        QTest::newRow("no last chunk") << QList<QByteArray>{Ok200 + Chunked + "2\r\nok\r\n"} << false << QByteArray()
                                       << QStringLiteral("没有收完");
        QTest::newRow("a chunk longer than its size") << QList<QByteArray>{Ok200 + Chunked + "2\r\nokay\r\n0\r\n\r\n"}
                                                      << false << QByteArray() << QStringLiteral("分块没有正确结束");
        QTest::newRow("two lengths") << QList<QByteArray>{Ok200 + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok!"}
                                     << false << QByteArray() << QStringLiteral("Content-Length");
        QTest::newRow("a negative length") << QList<QByteArray>{Ok200 + "Content-Length: -2\r\n\r\nok"} << false
                                           << QByteArray() << QStringLiteral("Content-Length");
        QTest::newRow("no HTTP answer") << QList<QByteArray>{"ok\r\n\r\n"} << false << QByteArray()
                                        << QStringLiteral("不是 HTTP 应答");
        QTest::newRow("closed at once") << QList<QByteArray>{} << false << QByteArray()
                                        << QStringLiteral("未作应答");
        QTest::newRow("closed within the head") << QList<QByteArray>{Ok200 + "Content-Le"} << false << QByteArray()
                                                << QStringLiteral("应答头");
        QTest::newRow("a megabyte and a byte") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n", mb, "x"} << false
                                               << QByteArray() << QStringLiteral("超过 1 MB");
        QTest::newRow("a megabyte and a byte in chunks")
            << QList<QByteArray>{Ok200 + Chunked + "100000\r\n", mb, "\r\n1\r\nx\r\n0\r\n\r\n"} << false << QByteArray()
            << QStringLiteral("超过 1 MB");
        QTest::newRow("a refusal") << QList<QByteArray>{"HTTP/1.1 503 Busy\r\nContent-Length: 2\r\n\r\nok"} << false
                                   << QByteArray() << QStringLiteral("HTTP 503 Busy");
    }

    void answers()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        RawHttpServer server({pieces, 20, {}, true});
        const THttpGet::Result result = get(server);
        QVERIFY2(result.ok == ok, qPrintable(result.error));
        QCOMPARE(result.body, body);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QVERIFY(ok || !result.error.isEmpty());
    }

    // The request line carries the path and query exactly as given; the
    // headers are the client's own.
    void requestLine_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("escapes of unreserved bytes kept")
            << QByteArray("/up.asp?data=%3Ca%2Db%2Ec%5Fd%7E%3E%7e") << QByteArray("GET /up.asp?data=%3Ca%2Db%2Ec%5Fd%7E%3E%7e HTTP/1.1");
        QTest::newRow("a stray percent kept") << QByteArray("/t.asp?p=100%") << QByteArray("GET /t.asp?p=100% HTTP/1.1");
        QTest::newRow("a space escaped") << QByteArray("/review desk/t.asp") << QByteArray("GET /review%20desk/t.asp HTTP/1.1");
        QTest::newRow("bytes above 0x7E escaped") << QByteArray("/\xE4\xB8\xAD/t.asp") << QByteArray("GET /%E4%B8%AD/t.asp HTTP/1.1");
        QTest::newRow("no path") << QByteArray("?x=1") << QByteArray("GET /?x=1 HTTP/1.1");
        QTest::newRow("the fragment stays home") << QByteArray("/t.asp?a=1#top") << QByteArray("GET /t.asp?a=1 HTTP/1.1");
    }

    void requestLine()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, line);
        RawHttpServer server({{Ok200 + "Content-Length: 2\r\n\r\nok"}, 0, {}, true});
        QVERIFY(get(server, path).ok);
        QCOMPARE(server.requestLines(), QList<QByteArray>{line});
        const QList<QByteArray> headers = server.heads().value(0).split('\n');
        QVERIFY(headers.contains("Host: " + server.base().mid(7) + "\r"));
        QVERIFY(headers.contains("Accept: text/html, */*\r"));
        QVERIFY(headers.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r"));
    }

    void badAddresses_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("no scheme") << QByteArray("127.0.0.1/t.asp");
        QTest::newRow("another scheme") << QByteArray("ftp://127.0.0.1/t.asp");
        QTest::newRow("no host") << QByteArray("http:///t.asp");
        QTest::newRow("a port past 65535") << QByteArray("http://127.0.0.1:70000/");
        QTest::newRow("a port of letters") << QByteArray("http://127.0.0.1:ab/");
        QTest::newRow("a space in the host") << QByteArray("http://127.0.0 .1/");
    }

    void badAddresses()
    {
        QFETCH(QByteArray, url);
        THttpGet http(m_folder->bin());
        const THttpGet::Result result = http.Get(url);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(QStringLiteral("地址无效")), qPrintable(result.error));
    }

    // A body without end, by length or in chunks, is cut at the cap: the
    // client stops reading and fails long before the server would stop.
    void endlessBodyStopsAtTheCap_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("until close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nok") << QByteArray(64 * 1024, 'x');
        QTest::newRow("in chunks") << QByteArray(Ok200 + Chunked + "2\r\nok\r\n")
                                   << QByteArray("10000\r\n" + QByteArray(0x10000, 'x') + "\r\n");
    }

    void endlessBodyStopsAtTheCap()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        RawHttpServer server({{head}, 0, piece, true});
        const THttpGet::Result result = get(server);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("超过 1 MB")), qPrintable(result.error));
        QVERIFY(result.body.isEmpty());
        QVERIFY2(server.bytesSent() < 16 * Megabyte, QByteArray::number(server.bytesSent()).constData());
    }

    // A byte now and then does not keep a request alive: the deadline is
    // for the whole exchange.
    void tricklingAnswerMeetsTheDeadline()
    {
        QList<QByteArray> pieces{Ok200 + "Content-Length: 1000\r\n\r\n"};
        for (int i = 0; i < 1000; ++i)
            pieces << QByteArray("x");
        RawHttpServer server({pieces, 50, {}, true});
        THttpGet http(m_folder->bin());
        http.SetTimeout(600);
        const THttpGet::Result result = http.Get(server.base() + "/t.asp");
        QVERIFY(!result.ok);
        QVERIFY(result.timedOut);
        QVERIFY(result.body.isEmpty());
        // Ended long before the last byte, which comes after 50 s.
        QVERIFY(!server.scriptDone());
    }

    // An https address whose server speaks plain HTTP gives no answer.
    void secureAddressOfAPlainServerFails()
    {
        RawHttpServer server({{Ok200 + "Content-Length: 2\r\n\r\nok"}, 0, {}, true});
        THttpGet http(m_folder->bin());
        http.SetTimeout(800);
        const THttpGet::Result result = http.Get("https" + server.base().mid(4) + "/t.asp");
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.body.isEmpty());
    }

    // The program quitting under a request ends its wait; what arrived of
    // the answer is not taken for the answer.
    void quittingUnderARequestCancelsIt()
    {
        RawHttpServer server({{Ok200 + "Content-Length: 1000\r\n\r\nok"}, 0, {}, false});
        THttpGet http(m_folder->bin());
        QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(0); });
        const THttpGet::Result result = http.Get(server.base() + "/t.asp");
        // The program's own loop runs once and ends, which clears the quit.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QVERIFY(result.body.isEmpty());
    }

private:
    std::unique_ptr<SubmitFolder> m_folder;
};

KELVO_REGISTER_TEST(TestHttpGet)
#include "TestHttpGet.moc"
