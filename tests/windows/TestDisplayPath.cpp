/*
 * Checks that paths held with forward slashes reach the user with backslashes, in menus, captions,
 * tabs and dialogs. A table first tests the conversion itself, and the later tests follow it into
 * the documents and forms that use it. The submission dialogs are read through a responder while
 * they are open, and the other texts are read straight from the objects. The stored path must stay
 * as it was.
 */
#include "TestRegistry.h"

#include "Dialogs.h"
#include "PlatformFiles.h"
#include "TDocument.h"
#include "TFrmExport.h"
#include "TFrmMail.h"
#include "TFrmOptions.h"
#include "TFrmWeb.h"
#include "TRecentFiles.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Paths are kept with "/" inside the program; the user reads them with "\".
class TestDisplayPath : public QObject {
    Q_OBJECT

private slots:
    void shownWithBackslashes_data();
    void shownWithBackslashes();
    void documentCaptions();
    void submissionDialogsShowPaths();
    void optionsShowTheDataFolder();
};

void TestDisplayPath::shownWithBackslashes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("kept form") << QStringLiteral("C:/Program Files/Velmarin/kelvo/data/a.dda")
                               << QStringLiteral("C:\\Program Files\\Velmarin\\kelvo\\data\\a.dda");
    // A path that already has backslashes must come through unchanged, so converting twice does no
    // harm.
    QTest::newRow("already native") << QStringLiteral("C:\\a\\b.dma") << QStringLiteral("C:\\a\\b.dma");
    // Both leading slashes of a share have to be kept: "//server" becomes "\\server".
    QTest::newRow("network share") << QStringLiteral("//server/share/广告.dda")
                                   << QStringLiteral("\\\\server\\share\\广告.dda");
}

void TestDisplayPath::shownWithBackslashes()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(PlatformFiles::displayPath(path), shown);
    // The index counts from 0 and the caption from 1, so index 0 gives "&1", where the ampersand
    // makes the digit the menu's shortcut key.
    QCOMPARE(TRecentFiles::MenuCaption(0, path), QStringLiteral("&1   ") + shown);
}

void TestDisplayPath::documentCaptions()
{
    TDocument document(1, 0, QStringLiteral("药品广告"), QStringLiteral("C:/kelvo/config/drug/view.xml"), nullptr);
    // Without a path of its own, the document shows the view file it was made from as the hint;
    // after SetPath the hint is the document's path.
    QCOMPARE(document.TabHint(), QStringLiteral("C:\\kelvo\\config\\drug\\view.xml"));
    document.SetPath(QStringLiteral("C:/data/申请.dda"));
    document.SetModified(true);
    // The star for unsaved changes appears in the caption, the frame caption and the tab text, but
    // not in the hint, which stays a plain path.
    QCOMPARE(document.Caption(), QStringLiteral("C:\\data\\申请.dda*"));
    QCOMPARE(document.FrameCaption(), QStringLiteral("Velmarin - [C:\\data\\申请.dda*]"));
    QCOMPARE(document.TabText(), QStringLiteral("申请.dda*"));
    QCOMPARE(document.TabHint(), QStringLiteral("C:\\data\\申请.dda"));
    // What the program works with keeps its form.
    QCOMPARE(document.Path(), QStringLiteral("C:/data/申请.dda"));
}

// The hand-over dialogs show the submission copy and the picture they send.
void TestDisplayPath::submissionDialogsShowPaths()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString copy = QStringLiteral("C:/data/申请.dda.xml");
    const QString picture = QStringLiteral("C:/data/广告.jpg");
    QStringList shown;
    // Called for each dialog as it is shown. qobject_cast gives null for every other type, so one
    // branch at most adds to the list, and the order of the entries is the order of the ShowModal
    // calls below.
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *modal) {
        if (auto *web = qobject_cast<TFrmWeb *>(modal))
            shown << web->EdtFileName->text();
        if (auto *mail = qobject_cast<TFrmMail *>(modal))
            shown << mail->EdtPicPath->text();
        if (auto *exporter = qobject_cast<TFrmExport *>(modal))
            shown << exporter->LESrcXMLFileName->text() << exporter->LESrcImgFileName->text();
        Q_UNUSED(request);
        return Dialogs::Reply();
    });
    TFrmWeb web(bin.path(), QStringLiteral("C:/data/申请.dda"));
    // The form was built with the .dda path, but the field must show the copy that is submitted,
    // which ends in .dda.xml.
    web.SetSubmitFile(copy);
    web.SetPictureFile(picture);
    web.ShowModal();
    TFrmMail mail(bin.path());
    mail.SetSubmitFile(copy);
    mail.SetPictureFile(picture);
    mail.ShowModal();
    TFrmExport exporter;
    exporter.SetSubmitFile(copy);
    exporter.SetPictureFile(picture);
    exporter.ShowModal();
    // The responder holds a reference to the local list, so it must be removed before this
    // function returns.
    Dialogs::setResponder({});
    // Four entries from three dialogs: one from the web form, one from the mail form and two from
    // the export form.
    QCOMPARE(shown, (QStringList{QStringLiteral("C:\\data\\申请.dda.xml"), QStringLiteral("C:\\data\\广告.jpg"),
                                 QStringLiteral("C:\\data\\申请.dda.xml"), QStringLiteral("C:\\data\\广告.jpg")}));
}

// The data folder the options show is the one OK writes to Kelvo.ini.
void TestDisplayPath::optionsShowTheDataFolder()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    TFrmOptions dialog(config.filePath(QStringLiteral("config.ini")));
    dialog.ShowSettings(QStringLiteral("C:/Program Files/Velmarin/kelvo/data/"), QStringLiteral("数据文件"), 10);
    // The closing slash is converted as well and not dropped.
    QCOMPARE(dialog.EdtDataPath->text(), QStringLiteral("C:\\Program Files\\Velmarin\\kelvo\\data\\"));
}

KELVO_REGISTER_TEST(TestDisplayPath)
#include "TestDisplayPath.moc"
