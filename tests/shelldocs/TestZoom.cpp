#include "DocsTestSupport.h"
#include "IniFile.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFormData.h"
#include "TFrameSelPic.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TFrmPicture.h"
#include "TZoomCommands.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// Zoom and fit on a real main window: the whole form scales together and
// stays what it is; the picture frame fits its picture.
class TestZoom : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void wholeViewScales_data();
    void wholeViewScales();
    void stepsAndBounds();
    void lastZoomStartsNewWindows();
    void pagingAndAlignmentFollowTheZoom();
    void fitWidthAndPage();
    void pictureFitsAndOpensWhole();
    void sharpOnAScreenOfTwoPixelsAPixel();

private:
    TFrmChild *openKind(const QString &kind);
    QLabel *firstPage(const TFrmChild *child) const;

    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

namespace {

QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The samples of the shipped kinds as the build staged them, else the
// fixture kind of this area.
const QString kStage = QStringLiteral(KELVO_STAGE_DIR);

} // namespace

void TestZoom::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_install.reset();
}

// "drug" and "device": the shipped samples; "own": this area's kind.
TFrmChild *TestZoom::openKind(const QString &kind)
{
    if (kind == QLatin1String("own")) {
        m_install = docsInstallation();
    } else {
        m_install = std::make_unique<InstallationTree>(InstallationTree::Shipped);
    }
    m_dialogs = std::make_unique<DialogScript>();
    m_main = MainWindowRun::show(*m_install, QSize(1200, 900), true);
    if (kind == QLatin1String("own")) {
        const QString picture = m_install->data() + QStringLiteral("ad.jpg");
        writeFile(picture, jpegBytes(900, 600));
        if (!m_main->Docs().OpenDataFile(writeDataFile(*m_install, QStringLiteral("a.dda"), QStringLiteral("广告"), picture)))
            return nullptr;
    } else {
        const QString sample = kind == QLatin1String("drug") ? QStringLiteral("sample-drug.dda") : QStringLiteral("sample-device.dma");
        if (!m_main->Docs().OpenDataFile(kStage + QStringLiteral("/data/") + sample))
            return nullptr;
    }
    return m_main->Docs().ActiveWindow();
}

// Every control of the view: its place, its face and its style.
static QStringList places(const TFrmChild *child)
{
    QStringList all;
    for (const QWidget *control : child->Panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = control->geometry();
        all << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                   .arg(control->objectName())
                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                   .arg(control->font().toString())
                   .arg(control->style() == QApplication::style());
    }
    return all;
}

QLabel *TestZoom::firstPage(const TFrmChild *child) const
{
    for (QObject *object : child->Panel->children())
        if (auto *label = qobject_cast<QLabel *>(object); label && !label->pixmap().isNull())
            return label;
    return nullptr;
}

void TestZoom::wholeViewScales_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("drug") << "drug";
    QTest::newRow("device") << "device";
    QTest::newRow("own kind") << "own";
}

// At 150 % the page is 1.5 times as wide on screen, its picture decoded at
// that size, fields and their text scaled with it; the data stay as they were.
void TestZoom::wholeViewScales()
{
    QFETCH(QString, kind);
    TFrmChild *child = openKind(kind);
    QVERIFY(child);
    const TFormData before = child->Document()->FormData();
    // The advertisement's picture arrives from its own thread.
    auto *frame = child->Panel->findChild<TFrameSelPic *>();
    QVERIFY(frame);
    QTRY_VERIFY(frame->hasPicture());
    const QImage at100 = child->Panel->grab().toImage();
    // Painted, every page shows its picture (this area's kind has none).
    QLabel *page = firstPage(child);
    QVERIFY(page || kind == QLatin1String("own"));
    const QStringList placesAt100 = places(child);
    auto *field = child->Panel->findChildren<QLineEdit *>().value(0);
    QVERIFY(field);
    const QRect fieldAt100 = field->geometry();
    const int textAt100 = field->fontInfo().pixelSize();

    m_main->ZoomCommands().FitWidth->setEnabled(true);
    child->SetZoom(1.5);
    const QImage at150 = child->Panel->grab().toImage();
    QVERIFY2(qAbs(at150.width() - qRound(at100.width() * 1.5)) <= 1, qPrintable(QString::number(at150.width())));
    QVERIFY(qAbs(at150.height() - qRound(at100.height() * 1.5)) <= 1);
    if (page)
        QCOMPARE(page->pixmap().size(), page->size() * page->devicePixelRatioF());
    QVERIFY(qAbs(field->width() - qRound(fieldAt100.width() * 1.5)) <= 1);
    QVERIFY(qAbs(field->x() - qRound(fieldAt100.x() * 1.5)) <= 1);
    QVERIFY(field->fontInfo().pixelSize() >= qRound(textAt100 * 1.5) - 1);
    QVERIFY(child->Document()->FormData() == before);
    QVERIFY(!child->Document()->Modified() || kind == QLatin1String("own"));
    QCOMPARE(m_main->ZoomCommands().LblZoom->text(), QStringLiteral("缩放 150%"));

    // Back at 100 % every control is where, as large and in the face it was.
    child->SetZoom(1.0);
    QCOMPARE(child->Panel->grab().toImage().size(), at100.size());
    QCOMPARE(places(child), placesAt100);
    QCOMPARE(field->geometry(), fieldAt100);
    QVERIFY(child->Document()->FormData() == before);
}

void TestZoom::stepsAndBounds()
{
    TFrmChild *child = openKind(QStringLiteral("own"));
    QVERIFY(child);
    TZoomCommands &zoom = m_main->ZoomCommands();
    zoom.ZoomIn->trigger();
    QCOMPARE(child->Zoom(), 1.1);
    zoom.ZoomOut->trigger();
    zoom.ZoomOut->trigger();
    QCOMPARE(child->Zoom(), 0.9);
    for (int i = 0; i < 20; ++i)
        zoom.ZoomOut->trigger();
    QCOMPARE(child->Zoom(), 0.5);
    for (int i = 0; i < 20; ++i)
        zoom.ZoomIn->trigger();
    QCOMPARE(child->Zoom(), 3.0);
    QCOMPARE(zoom.LblZoom->text(), QStringLiteral("缩放 300%"));
    zoom.ZoomActual->trigger();
    QCOMPARE(child->Zoom(), 1.0);
    QVERIFY(zoom.ZoomIn->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    QVERIFY(zoom.ZoomIn->shortcuts().contains(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))));
    QCOMPARE(zoom.ZoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QCOMPARE(zoom.ZoomActual->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

// The zoom chosen last is kept in Kelvo.ini and new windows start at it;
// each window keeps its own.
void TestZoom::lastZoomStartsNewWindows()
{
    TFrmChild *first = openKind(QStringLiteral("own"));
    QVERIFY(first);
    first->SetZoom(1.5);
    QCOMPARE(IniFile(m_install->kelvoIni()).readInteger(QStringLiteral("view"), QStringLiteral("zoom"), 0), 150);
    TFrmChild *second = m_main->Docs().NewDocument(0);
    QVERIFY(second);
    QCOMPARE(second->Zoom(), 1.5);
    second->SetZoom(0.75);
    QCOMPARE(first->Zoom(), 1.5);
    QCOMPARE(IniFile(m_install->kelvoIni()).readInteger(QStringLiteral("view"), QStringLiteral("zoom"), 0), 75);
}

void TestZoom::pagingAndAlignmentFollowTheZoom()
{
    TFrmChild *child = openKind(QStringLiteral("drug"));
    QVERIFY(child);
    m_main->AlignMid->trigger();
    child->SetZoom(0.75);
    QCOMPARE(child->Panel->x(), child->PanelLeftFor(TPageAlignment::Centre));
    child->SetZoom(1.5);
    QCOMPARE(child->Panel->x(), child->PanelLeftFor(TPageAlignment::Centre));
    child->GoTop();
    child->NextPage();
    QCOMPARE(child->VerticalPosition(), qRound(TFrmChild::PageStep * 1.5));
    child->PreviousPage();
    QCOMPARE(child->VerticalPosition(), 0);
}

void TestZoom::fitWidthAndPage()
{
    TFrmChild *child = openKind(QStringLiteral("drug"));
    QVERIFY(child);
    m_main->ZoomCommands().FitWidth->trigger();
    QTRY_VERIFY(qAbs(child->Panel->width() - child->ScrollBox1->viewport()->width()) <= 2);
    QVERIFY(child->ScrollBox1->horizontalScrollBar()->maximum() <= 2);
    m_main->ZoomCommands().FitPage->trigger();
    const QSize room = child->ScrollBox1->viewport()->size();
    QVERIFY(child->ScaledPageStep() <= room.height() + 1);
    QVERIFY(child->Panel->width() <= room.width() + 1);
    QVERIFY(child->ScaledPageStep() >= room.height() - 2 || child->Panel->width() >= room.width() - 2);
}

// 适合 shows the whole picture inside the frame, proportions kept, and the
// choice is kept; a double click opens it whole in a window of its own.
void TestZoom::pictureFitsAndOpensWhole()
{
    TFrmChild *child = openKind(QStringLiteral("own"));
    QVERIFY(child);
    auto *frame = child->Panel->findChild<TFrameSelPic *>();
    QVERIFY(frame);
    QTRY_VERIFY(frame->hasPicture());
    QCOMPARE(frame->Image->size(), QSize(900, 600));
    QVERIFY(!frame->fitted());
    frame->BtnFit->click();
    QVERIFY(frame->fitted());
    const QSize room = frame->ScrollBox1->viewport()->size();
    const QSize shown = frame->Image->size();
    QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
    QVERIFY(shown.width() == room.width() || shown.height() == room.height());
    QVERIFY(qAbs(shown.width() * 600 - shown.height() * 900) <= 900);
    QCOMPARE(frame->pictureSize(), QSize(900, 600));
    QCOMPARE(IniFile(m_install->kelvoIni()).readInteger(QStringLiteral("view"), QStringLiteral("picturefit"), 0), 1);
    // The frame follows the form's zoom and keeps the picture fitted.
    child->SetZoom(2.0);
    const QSize larger = frame->ScrollBox1->viewport()->size();
    QTRY_VERIFY(frame->Image->width() == larger.width() || frame->Image->height() == larger.height());
    frame->BtnFit->click();
    QCOMPARE(frame->Image->size(), QSize(900, 600));

    QTest::mouseDClick(frame->Image, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    TFrmPicture *whole = nullptr;
    QTRY_VERIFY((whole = m_main->findChild<TFrmPicture *>()) != nullptr);
    QCOMPARE(whole->Picture().size(), QSize(900, 600));
    QVERIFY(whole->isWindow());
    const QRect drawn = whole->PictureRect();
    QVERIFY(drawn.width() <= whole->width() && drawn.height() <= whole->height());
    whole->close();
}

// At a device pixel ratio of 2 the pages' pictures are decoded at the screen's
// pixels, at every zoom: run again in a process whose screen has that ratio.
void TestZoom::sharpOnAScreenOfTwoPixelsAPixel()
{
    if (qEnvironmentVariable("KELVO_TEST_SCALE") != QLatin1String("2")) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        environment.insert(QStringLiteral("KELVO_TEST_SCALE"), QStringLiteral("2"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("TestZoom::sharpOnAScreenOfTwoPixelsAPixel")});
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestZoom::sharpOnAScreenOfTwoPixelsAPixel()"), output.constData());
        return;
    }
    TFrmChild *child = openKind(QStringLiteral("drug"));
    QVERIFY(child);
    // A page takes its picture when it first paints.
    QLabel *page = nullptr;
    QTRY_VERIFY((page = firstPage(child)));
    QCOMPARE(page->devicePixelRatioF(), 2.0);
    for (const qreal zoom : {1.0, 1.5, 2.0}) {
        child->SetZoom(zoom);
        child->Panel->grab();   // a page takes its new picture as it paints
        QCOMPARE(page->pixmap().size(), page->size() * 2);
        QCOMPARE(page->pixmap().devicePixelRatio(), 2.0);
    }
    auto *frame = child->Panel->findChild<TFrameSelPic *>();
    QTRY_VERIFY(frame->hasPicture());
    frame->setFitted(true);
    QCOMPARE(frame->Image->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(frame->Image->pixmap().size(), frame->Image->size() * 2);
}

KELVO_REGISTER_TEST(TestZoom)

#include "TestZoom.moc"
