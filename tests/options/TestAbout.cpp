/*
 * Checks how TFrmAbout reads a version record out of a program file's bytes, picks its picture and
 * sizes itself to it, and how the main window's command brings it up. The version tests feed
 * hand-made byte strings through a temporary file; the window tests compare geometry and pixels
 * with fixed numbers or the stored resource. The last test lets a DialogScript answer the modal
 * window and copies the label text from within its handler.
 */
#include "OptionsTestSupport.h"
#include "TFrmAbout.h"
#include "TFrmMain.h"
#include "TSplashPicture.h"
#include "TestRegistry.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QResource>
#include <QtTest>

// The About window and the version read back from a program file.
class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void versionText_data();
    void versionText();
    void builtInPicture();
    void pictureBesideTheProgram();
    void clickCloses();
    void aboutCommandShowsTheWindow();
};

namespace {

QByteArray record(const QByteArray &version)
{
    return QByteArray("\x01KELVO-FILEVERSION\x02") + version + '\x03';
}

} // namespace

void TestAbout::versionText_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QByteArray() << "2.0.1.1";
    // The literal is split after \x7f because the E of ELF is a hex digit and would join the
    // escape. Length 24 is 23 characters and the closing null.
    QTest::newRow("no record") << QByteArray("\x7f" "ELF some program bytes", 24) << "2.0.1.1";
    QTest::newRow("a record") << QByteArray("abc") + record("3.2.1.7") + "tail" << "3.2.1.7";
    // Read as octal, 064 would give 52.
    QTest::newRow("leading zeros in decimal") << record("02.00.01.064") << "2.0.1.64";
    QTest::newRow("major number 0") << record("0.9.1.5") << "2.0.1.1";
    // 70000 is above 65535, the largest 16-bit number; it spoils the whole record and is not cut
    // down to 4464.
    QTest::newRow("beyond 16 bits") << record("70000.0.0.1") << "2.0.1.1";
    // No closing \x03 follows, so the digits do not count although they are well formed.
    QTest::newRow("unterminated record") << QByteArray("\x01KELVO-FILEVERSION\x02" "2.5.0.1") << "2.0.1.1";
    // A record that does not parse must not end the search.
    QTest::newRow("a broken record before a good one")
        << record("garbage") + record("2.1.0.9") << "2.1.0.9";
}

void TestAbout::versionText()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Kelvo"));
    writeFile(program, contents);
    QCOMPARE(TFrmAbout::GetVersionText(program), text);
    QCOMPARE(TFrmAbout::GetVersionText(dir.filePath(QStringLiteral("missing"))), QStringLiteral("2.0.1.1"));
}

void TestAbout::builtInPicture()
{
    // The real program carries this build's version.
    TFrmAbout about(QStringLiteral(KELVO_PROGRAM));
    QCOMPARE(about.Label1->text(), QStringLiteral("Version ：2.0.1.64"));
    QVERIFY(about.BuiltInPicture());
    QCOMPARE(about.Picture().size(), QSize(TSplashPicture::Width, TSplashPicture::Height));
    // The window is 2 pixels wider and higher than the picture: 441 + 2 by 271 + 2.
    QCOMPARE(about.size(), QSize(443, 273));
    QCOMPARE(about.Label1->geometry(), QRect(324, 31, 113, 13));
    QVERIFY(about.Label1->font().bold());
    QCOMPARE(about.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    // The picture is the stored pixels the build drew, not one drawn now.
    const QResource stored(QString::fromLatin1(TSplashPicture::ResourcePath));
    QVERIFY(stored.isValid());
    QCOMPARE(stored.size(), qint64(TSplashPicture::Width) * TSplashPicture::Height * 4);
    const QImage picture = TSplashPicture::Picture();
    QCOMPARE(picture.size(), QSize(441, 271));
    // This QImage wraps the resource's bytes without copying them, at 4 bytes a pixel and no
    // padding between rows.
    const QImage storedPixels(stored.data(), TSplashPicture::Width, TSplashPicture::Height,
                              TSplashPicture::Width * 4, TSplashPicture::StoredFormat);
    QCOMPARE(picture, storedPixels);
    // Suitably aligned, the stored pixels are used in place.
    if (reinterpret_cast<quintptr>(stored.data()) % alignof(quint32) == 0)
        QCOMPARE(static_cast<const void *>(picture.constBits()), static_cast<const void *>(stored.data()));
}

void TestAbout::pictureBesideTheProgram()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Kelvo"));
    writeFile(program, record("2.0.1.70"));
    QImage bitmap(300, 200, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QVERIFY(bitmap.save(dir.filePath(QStringLiteral("about.bmp")), "BMP"));
    TFrmAbout about(program);
    QVERIFY(!about.BuiltInPicture());
    QCOMPARE(about.Picture().size(), QSize(300, 200));
    QCOMPARE(about.size(), QSize(302, 202));
    QCOMPARE(about.Label1->text(), QStringLiteral("Version ：2.0.1.70"));
    // Dark text on the white picture.
    QCOMPARE(about.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));

    // A file of that name that is no picture leaves the built-in one.
    writeFile(dir.filePath(QStringLiteral("about.bmp")), "not a bitmap");
    TFrmAbout fallback(program);
    QVERIFY(fallback.BuiltInPicture());
    QCOMPARE(fallback.size(), QSize(443, 273));
}

void TestAbout::clickCloses()
{
    TFrmAbout about(QStringLiteral(KELVO_PROGRAM));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The point lies left of Label1, which starts at x 324.
    QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Retries through the event loop, so the window may close a little after the click.
    QTRY_VERIFY(!about.isVisible());
}

void TestAbout::aboutCommandShowsTheWindow()
{
    InstallationTree install(InstallationTree::Shipped);
    DialogScript seam;
    QString shown;
    // The handler sees the window while it is up. For any other dialog shown stays empty, and the
    // last comparison fails.
    seam.handleModal([&shown](QDialog *modal) {
        if (auto *about = qobject_cast<TFrmAbout *>(modal))
            shown = about->Label1->text();
        return int(QDialog::Accepted);
    });
    TFrmMain main(MainWindowRun::sessionIn(install));
    QCOMPARE(main.HelpOnHelp1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    main.HelpOnHelp1->trigger();
    QCOMPARE(seam.requests().size(), 1);
    QCOMPARE(seam.requests().first().dialogName, QStringLiteral("TFrmAbout"));
    // The installation's program file here is empty: no version record.
    QCOMPARE(shown, QStringLiteral("Version ：2.0.1.1"));
}

KELVO_REGISTER_TEST(TestAbout)

#include "TestAbout.moc"
