/*
 * Checks that a picture chooser built from an XML template loads JPEG files, explains failures and
 * marks its host as modified when the picture changes. The picture files are written once into a
 * temporary folder, while each test gets a fresh host, dialog script, window and view. Answers
 * queued in the dialog script stand in for the user, so a click on the browse button runs through
 * choosing, loading and retrying without real dialogs. Pictures chosen that way are checked right
 * after the click; a path set by the program may be decoded in the background, so those tests wait
 * for the result.
 */
#include "LoadView.h"
#include "TFrameSelPic.h"
#include "FormTestSupport.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TestPictureFrame : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // Belongs to the widget tree under m_window, so it dangles from cleanup() until the next
    // init() looks it up again.
    TFrameSelPic *m_frame = nullptr;
    std::unique_ptr<FakeViewHost> m_host;
    std::unique_ptr<DialogScript> m_dialogs;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A picture the user chooses is named as the system writes paths (backslashes on Windows).
    QString chosen(const QString &file) const { return QDir::toNativeSeparators(file); }

    void choose(const QStringList &answers)
    {
        // The answers must be queued before the click, because the click runs the whole round of
        // dialogs before it returns. A failed load asks again and takes the next answer; an empty
        // path or an empty queue cancels.
        for (const QString &answer : answers)
            m_dialogs->choosePath(answer);
        m_frame->SpeedButton1->click();
    }

private slots:
    void initTestCase()
    {
        writeJpeg(path("big.jpg"), 900, 700);
        writeJpeg(path("small.jpg"), 40, 30);
        writeFile(path("text.jpg"), "this is no picture");
        QImage png(20, 20, QImage::Format_RGB32);
        png.fill(Qt::red);
        // The format is named because save() would otherwise take JPEG from the suffix, and the
        // file would no longer contradict its name.
        QVERIFY(png.save(path("png.jpg"), "PNG"));
    }

    void init()
    {
        m_host = std::make_unique<FakeViewHost>();
        m_dialogs = std::make_unique<DialogScript>();
        m_window = std::make_unique<QWidget>();
        auto *panel = new QWidget(m_window.get());
        writeGbXml(path("t.xml"), "<r><view><s type=\"selpic\" name=\"S1\" tag=\"400\" left=\"40\" top=\"50\" "
                                  "width=\"380\" height=\"240\"/></view></r>");
        LoadView(path("t.xml"), panel, m_host.get());
        m_frame = panel->findChild<TFrameSelPic *>("S1");
        QVERIFY(m_frame);
        m_window->resize(500, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The view goes first, as it was built with a pointer to the host.
        m_window.reset();
        m_dialogs.reset();
        m_host.reset();
    }

    void partsFollowTheDesign()
    {
        QCOMPARE(m_frame->size(), QSize(380, 240));
        QCOMPARE(m_frame->Panel1->geometry(), QRect(0, 0, 380, 57));
        QVERIFY(m_frame->LEPicPath->isReadOnly());
        QCOMPARE(m_frame->LEPicPath->y(), 24);
        QCOMPARE(m_frame->LEPicPath->x(), 8);
        QCOMPARE(m_frame->LabelPicPath->text(), QStringLiteral("选择图片文件："));
        QCOMPARE(m_frame->SpeedButton1->text(), QStringLiteral("浏览"));
        // QRect::right() is x + width - 1, so a button 47 wide that starts at 380 - 54 = 326 ends
        // at 372.
        QCOMPARE(m_frame->SpeedButton1->geometry().right(), 380 - 54 + 47 - 1);
        QCOMPARE(m_frame->ScrollBox1->geometry(), QRect(0, 57, 380, 240 - 57));
        QCOMPARE(m_frame->font().pixelSize(), 13);
    }

    void cancellingChangesNothing()
    {
        choose({});
        QCOMPARE(m_dialogs->count(Dialogs::Kind::OpenFile), 1);
        const Dialogs::Request &request = m_dialogs->requests().first();
        QCOMPARE(request.filter, QStringLiteral("JPEG Image File (*.jpg)|*.jpg"));
        QCOMPARE(m_frame->picturePath(), QString());
        QVERIFY(!m_frame->hasPicture());
        QVERIFY(!m_host->modified);
    }

    void choosingAPictureShowsItAtItsOwnSize()
    {
        choose({path("big.jpg")});
        QCOMPARE(m_frame->picturePath(), chosen(path("big.jpg")));
        QVERIFY(m_frame->hasPicture());
        QCOMPARE(m_frame->pictureSize(), QSize(900, 700));
        QCOMPARE(m_frame->Image->size(), QSize(900, 700));
        QVERIFY(m_host->modified);
        // Scroll ranges follow the layout, which may come later, so the first bar is waited for. A
        // picture 900 wide in a frame 380 wide has to scroll.
        QTRY_VERIFY(m_frame->ScrollBox1->horizontalScrollBar()->maximum() > 0);
        QVERIFY(m_frame->ScrollBox1->verticalScrollBar()->maximum() > 0);

        m_host->resetMarks();
        m_dialogs->clear();
        // Choosing the file that is already shown must leave the host unmarked, and the dialog
        // must open in that file's folder.
        choose({path("big.jpg")});
        QCOMPARE(m_dialogs->count(Dialogs::Kind::OpenFile), 1);
        QCOMPARE(m_dialogs->requests().first().directory, m_dir.path());
        QVERIFY(!m_host->modified);
    }

    void unloadableFileNamesWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text under a .jpg name") << "text.jpg" << "文件不是 JPEG 图片，或者图片已经损坏";
        QTest::newRow("PNG under a .jpg name") << "png.jpg" << "文件的内容是 PNG 图片，不是扩展名所说的 JPEG 图片";
        QTest::newRow("missing file") << "missing.jpg" << "文件不存在";
        QTest::newRow("folder") << "folder.jpg" << "这不是文件";
    }

    // The message keeps its first line and names the file and why it failed.
    void unloadableFileNamesWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // The folder outlives a data row, so from the second row on mkdir() finds it there and
        // returns false, which does not matter here.
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg"));
        m_dialogs->clear();
        choose({path(name), QString()});
        QCOMPARE(m_dialogs->texts(Dialogs::Kind::Message),
                 QStringList(QStringLiteral("无法载入图片文件，请重试！\r\n%1\r\n%2")
                                 .arg(QDir::toNativeSeparators(path(name)), reason)));
        QVERIFY(!m_frame->hasPicture());
    }

    void unloadableFileAsksAgain()
    {
        choose({path("small.jpg")});
        QCOMPARE(m_frame->picturePath(), chosen(path("small.jpg")));
        m_host->resetMarks();
        m_dialogs->clear();

        // A picture of another format under a ".jpg" name is no JPEG.
        choose({path("text.jpg"), path("png.jpg"), path("missing.jpg"), QString()});
        // Three rejected files and the final cancel make four dialogs but three messages.
        QCOMPARE(m_dialogs->count(Dialogs::Kind::OpenFile), 4);
        const QStringList messages = m_dialogs->texts(Dialogs::Kind::Message);
        QCOMPARE(messages.size(), 3);
        for (const QString &message : messages)
            QCOMPARE(message.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("无法载入图片文件，请重试！"));
        // A cancel after failures must leave the earlier picture, its path and the host's mark as
        // they were.
        QCOMPARE(m_frame->picturePath(), chosen(path("small.jpg")));
        QCOMPARE(m_frame->pictureSize(), QSize(40, 30));
        QVERIFY(!m_host->modified);

        m_dialogs->clear();
        choose({path("text.jpg"), path("big.jpg")});
        QCOMPARE(m_dialogs->count(Dialogs::Kind::OpenFile), 2);
        QCOMPARE(m_frame->picturePath(), chosen(path("big.jpg")));
        QCOMPARE(m_frame->pictureSize(), QSize(900, 700));
        QVERIFY(m_host->modified);
    }

    void largePictureAppearsInTheBackground()
    {
        writeJpeg(path("huge.jpg"), 4000, 3000);
        m_frame->setPicturePath(path("huge.jpg"));
        QCOMPARE(m_frame->picturePath(), path("huge.jpg"));
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->hasPicture(), 20000);
        QCOMPARE(m_frame->pictureSize(), QSize(4000, 3000));

        // A newer value wins over a picture still being decoded.
        m_frame->setPicturePath(path("huge.jpg"));
        m_frame->setPicturePath(path("small.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->pictureSize(), QSize(40, 30), 20000);
        // Gives the overtaken decoding time to finish. Were its result still taken, the size would
        // turn from 40 x 30 into 4000 x 3000 here.
        QTest::qWait(200);
        QCOMPARE(m_frame->pictureSize(), QSize(40, 30));
    }

    // Photos and scans beyond Qt's decoding limit load, shown at most 4096
    // pixels each way, from the browse button and from a data file alike.
    void largePicturesLoadScaledToTheShownSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        // The longer side is brought down to 4096 and the other keeps the ratio: 6000 * 4096 /
        // 8000 = 3072.
        QTest::newRow("camera photo") << QSize(8000, 6000) << QSize(4096, 3072);
        QTest::newRow("600 dpi A4 scan") << QSize(4961, 7016) << QSize(2896, 4096);
        QTest::newRow("20000 square") << QSize(20000, 20000) << QSize(4096, 4096);
        // 2000 * 4096 / 20000 is 409.6, and the expected height is the truncated 409, so rounding
        // up would fail this row.
        QTest::newRow("panorama") << QSize(20000, 2000) << QSize(4096, 409);
        QTest::newRow("at the bound") << QSize(4096, 100) << QSize(4096, 100);
    }

    void largePicturesLoadScaledToTheShownSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        const QString file = path(QStringLiteral("flat%1x%2.jpg").arg(size.width()).arg(size.height()));
        writeFlatJpeg(file, size.width(), size.height());
        // The reader takes the size from the header, which proves that the file has its full size
        // before the scaled picture is judged.
        QCOMPARE(QImageReader(file).size(), size);
        choose({file});
        QVERIFY(m_dialogs->texts(Dialogs::Kind::Message).isEmpty());
        QCOMPARE(m_frame->picturePath(), chosen(file));
        QCOMPARE(m_frame->pictureSize(), shown);
        // The path is emptied so that the wait below is for a picture loaded anew and not for the
        // one the browse button left.
        m_frame->setPicturePath(QString());
        m_frame->setPicturePath(file);
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->pictureSize(), shown, 20000);
        QFile::remove(file);
    }

    void settingAMissingPathClearsThePicture()
    {
        m_frame->setPicturePath(path("small.jpg"));
        QTRY_VERIFY(m_frame->hasPicture());
        m_frame->setPicturePath(path("gone.jpg"));
        // The path is kept although its file is missing; only the picture goes, and it does so
        // without a wait.
        QCOMPARE(m_frame->picturePath(), path("gone.jpg"));
        QVERIFY(!m_frame->hasPicture());
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
KELVO_REGISTER_TEST(TestPictureFrame)
#include "TestPictureFrame.moc"
