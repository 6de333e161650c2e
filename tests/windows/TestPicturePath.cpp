#include "Dialogs.h"
#include "SampleFiles.h"
#include "TFrameSelPic.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The advertisement's picture is named as Windows writes paths ("\"): in the
// form's path field, and so in the data file and the picture page's address.
class TestPicturePath : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("广告.jpg")), "JPEG"));
    }

    void chosenPictureKeptWithBackslashes()
    {
        // The file dialog answers as Qt's does, with "/"; a message would be
        // a picture that did not load.
        const QString chosen = QDir::fromNativeSeparators(m_dir.filePath(QStringLiteral("广告.jpg")));
        QStringList messages;
        Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
            Dialogs::Reply reply;
            if (request.kind == Dialogs::Kind::OpenFile)
                reply.path = chosen;
            else
                messages << request.text;
            return reply;
        });
        TFrameSelPic frame;
        frame.show();
        frame.SpeedButton1->click();
        QCOMPARE(frame.picturePath(), QDir::toNativeSeparators(chosen));
        QVERIFY(frame.picturePath().contains(QLatin1Char('\\')));
        QVERIFY(!frame.picturePath().contains(QLatin1Char('/')));
        QVERIFY(frame.hasPicture());
        // The same picture again is no change.
        frame.SpeedButton1->click();
        QCOMPARE(frame.picturePath(), QDir::toNativeSeparators(chosen));
        Dialogs::setResponder({});
        QCOMPARE(messages, QStringList());
    }

    void sampleRepointedWithBackslashes()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("广告.jpg")), data + QStringLiteral("/广告.jpg")));
        writeGbXml(data + QStringLiteral("/sample.dda"),
                   QStringLiteral("<Session><AdvInfo><AdvPic>D:/build/data/广告.jpg</AdvPic></AdvInfo></Session>"));
        const QStringList rewritten =
            SampleFiles::repoint(data, QStringLiteral("D:/build/data"), QStringLiteral("C:/Program Files/Velmarin/kelvo/data"));
        QCOMPARE(rewritten.size(), 1);
        QCOMPARE(SampleFiles::picturePath(data + QStringLiteral("/sample.dda")),
                 QStringLiteral("C:\\Program Files\\Velmarin\\kelvo\\data\\广告.jpg"));
        // A sample already in that form is found by its folder all the same.
        QCOMPARE(SampleFiles::repoint(data, QStringLiteral("C:/Program Files/Velmarin/kelvo/data"), data).size(), 1);
        QCOMPARE(SampleFiles::picturePath(data + QStringLiteral("/sample.dda")),
                 QDir::toNativeSeparators(data + QStringLiteral("/广告.jpg")));
    }
};

KELVO_REGISTER_TEST(TestPicturePath)
#include "TestPicturePath.moc"
