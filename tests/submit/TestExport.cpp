/*
 * Drives the export dialog without a user: it sets the fields, clicks the buttons and compares the
 * message texts, the dialog's result and the files on disk. The first tests call the TExportNames
 * functions alone with typed text and expected names; the later ones go through makeDialog, which
 * needs the temporary folder that init creates. Sources lie in the data folder and exports
 * normally go to the separate out folder, so a test can tell by listing out exactly what was
 * written. Answers to questions are given to the DialogScript before the click that leads to them.
 */
#include "DialogScript.h"
#include "SubmitTestSupport.h"
#include "TExportNames.h"
#include "TFrmExport.h"
#include "TFrmSelectDir.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

namespace {

// Sends the event straight to the field, so its handler has run when this returns, whether or not
// the window really had the focus.
void leave(QLineEdit *field)
{
    QFocusEvent event(QEvent::FocusOut);
    QApplication::sendEvent(field, &event);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TFrmExport> makeDialog()
    {
        // The copy and the picture have different base names on purpose: an exported a1.jpg shows
        // that the picture takes its default name from the copy and not from 广告.png.
        m_copy = m_folder->data() + QStringLiteral("/a1.dda.xml");
        writeFile(m_copy, "<Session>copy</Session>");
        m_picture = m_folder->writePicture(QStringLiteral("广告.png"), "PICTURE");
        auto dialog = std::make_unique<TFrmExport>();
        dialog->SetSubmitFile(m_copy);
        dialog->SetPictureFile(m_picture);
        // Called by hand after both setters, so that the dialog prepares its fields from files it
        // already knows.
        dialog->FormShow();
        return dialog;
    }

    // Without a name this is the export folder itself; with "a1.jpg" it is that file inside it.
    QString out(const QString &name = QString()) const
    {
        return m_folder->path(QStringLiteral("out")) + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<SubmitFolder>();
        // The folder has to exist before an export, since a missing one is refused, as the
        // refusals rows show.
        QDir().mkpath(out());
        m_script = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        m_script.reset();
        m_folder.reset();
    }

    void defaultNames_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("picture");
        // The data name only loses its folder, while the picture name also loses both endings:
        // a1.dda.xml gives a1 and then a1.jpg.
        QTest::newRow("drug kind") << QStringLiteral("/d/a1.dda.xml") << QStringLiteral("a1.dda.xml") << QStringLiteral("a1.jpg");
        QTest::newRow("device kind") << QStringLiteral("/d/申请.dma.xml") << QStringLiteral("申请.dma.xml") << QStringLiteral("申请.jpg");
    }

    void defaultNames()
    {
        QFETCH(QString, copy);
        QFETCH(QString, data);
        QFETCH(QString, picture);
        QCOMPARE(TExportNames::DefaultDataName(copy), data);
        QCOMPARE(TExportNames::DefaultPictureName(copy), picture);
    }

    void normaliseDataName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        // The .dda part is not in the typed text; it comes from the copy's path, which the test
        // passes as the second argument.
        QTest::newRow("bare") << QStringLiteral("b2") << QStringLiteral("b2.dda.xml");
        QTest::newRow("with .xml") << QStringLiteral("b2.xml") << QStringLiteral("b2.dda.xml");
        QTest::newRow("kind in upper case") << QStringLiteral("b2.DDA.xml") << QStringLiteral("b2.dda.xml");
        QTest::newRow("spaces around") << QStringLiteral("  b2  ") << QStringLiteral("b2.dda.xml");
        QTest::newRow("empty stays") << QString() << QString();
        // Blank text comes back with its three spaces, although spaces around a real name are
        // removed.
        QTest::newRow("blank stays") << QStringLiteral("   ") << QStringLiteral("   ");
    }

    void normaliseDataName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(TExportNames::NormaliseDataName(typed, QStringLiteral("/d/a1.dda.xml")), name);
    }

    void normalisePictureName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("other extension") << QStringLiteral("pic.png") << QStringLiteral("pic.jpg");
        QTest::newRow("no extension") << QStringLiteral("pic") << QStringLiteral("pic.jpg");
        // Only a dot in the last part of the path starts an extension; cutting at the last dot of
        // the whole text would turn this into a.jpg.
        QTest::newRow("dot in a folder only") << QStringLiteral("a.b/pic") << QStringLiteral("a.b/pic.jpg");
        QTest::newRow("empty stays") << QString() << QString();
    }

    void normalisePictureName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(TExportNames::NormalisePictureName(typed), name);
    }

    void folder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("/mnt/out") << QStringLiteral("/mnt/out/");
        QTest::newRow("every separator doubled") << QStringLiteral("//mnt//out//") << QStringLiteral("/mnt/out/");
        // A single pass that turns each pair into one separator would leave four of the eight, so
        // this row needs runs of any length here to shrink to one.
        QTest::newRow("eight in a row") << QStringLiteral("/mnt////////out") << QStringLiteral("/mnt/out/");
        QTest::newRow("trimmed") << QStringLiteral(" /mnt/out/ ") << QStringLiteral("/mnt/out/");
    }

    void folder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        // Both sides are converted, so the rows can be written with forward slashes whatever
        // separator the platform uses.
        QCOMPARE(TExportNames::Folder(QDir::toNativeSeparators(typed)), QDir::toNativeSeparators(folder));
    }

    void showingAndTheRenameSwitch()
    {
        auto dialog = makeDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导出报盘"));
        QCOMPARE(dialog->LESrcXMLFileName->text(), m_copy);
        QCOMPARE(dialog->LESrcImgFileName->text(), m_picture);
        // isHidden looks at the box's own state, so the check holds even if the dialog is not on
        // the screen.
        QVERIFY(dialog->GroupBox3->isHidden());
        QCOMPARE(dialog->LEReXMLFileName->text(), QStringLiteral("a1.dda.xml"));
        QCOMPARE(dialog->LEReImgFileName->text(), QStringLiteral("a1.jpg"));
        QVERIFY(!dialog->GroupBox2->isEnabled());
        QVERIFY(!dialog->LEReXMLFileName->isEnabled());
        // One click must open the group and both name fields, and the second click below must
        // close them again.
        dialog->CheckBox1->click();
        QVERIFY(dialog->GroupBox2->isEnabled() && dialog->LEReXMLFileName->isEnabled()
                && dialog->LEReImgFileName->isEnabled());
        dialog->CheckBox1->click();
        QVERIFY(!dialog->LEReImgFileName->isEnabled());
        QVERIFY(dialog->BitBtn1->isDefault());
    }

    void namesAreNormalisedOnLeavingTheField()
    {
        auto dialog = makeDialog();
        dialog->CheckBox1->click();
        dialog->LEReXMLFileName->setText(QStringLiteral("b2.DDA.xml"));
        // Setting the text alone does not normalise it; the focus event does, which is why the
        // exports rows can keep a name as typed.
        leave(dialog->LEReXMLFileName);
        dialog->LEReImgFileName->setText(QStringLiteral("pic.png"));
        leave(dialog->LEReImgFileName);
        QCOMPARE(dialog->LEReXMLFileName->text(), QStringLiteral("b2.dda.xml"));
        QCOMPARE(dialog->LEReImgFileName->text(), QStringLiteral("pic.jpg"));
    }

    void exports_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QString>("expectedData");
        QTest::addColumn<QString>("expectedPicture");
        // With renaming off, the text in the name fields must have no effect: "ignored" is typed
        // into both, yet the default names are written.
        QTest::newRow("default names") << false << QStringLiteral("ignored") << QStringLiteral("ignored")
                                       << QStringLiteral("a1.dda.xml") << QStringLiteral("a1.jpg");
        // Confirmed with Enter: the field never lost the focus.
        QTest::newRow("renamed, used as typed") << true << QStringLiteral("b2") << QStringLiteral("pic.png")
                                                << QStringLiteral("b2") << QStringLiteral("pic.png");
    }

    void exports()
    {
        QFETCH(bool, rename);
        QFETCH(QString, dataName);
        QFETCH(QString, pictureName);
        QFETCH(QString, expectedData);
        QFETCH(QString, expectedPicture);
        auto dialog = makeDialog();
        dialog->CheckBox1->setChecked(rename);
        dialog->LEReXMLFileName->setText(dataName);
        dialog->LEReImgFileName->setText(pictureName);
        // Doubles each separator, so /tmp/x/out becomes //tmp//x//out, and the export still has to
        // reach the same folder.
        dialog->LEExportPath->setText(QDir::toNativeSeparators(out()).replace(QDir::separator(), QStringLiteral("//")));
        dialog->BitBtn1->click();
        // The folder starts empty, so the success message must be the only one, with no question
        // about overwriting before it.
        QCOMPARE(m_script->texts(), QStringList{QStringLiteral("文件导出成功！")});
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The listing is sorted by name, and in both rows the data file sorts before the picture.
        // Comparing the whole list also catches any additional file left in the folder.
        QCOMPARE(QDir(out()).entryList(QDir::Files), (QStringList{expectedData, expectedPicture}));
        QCOMPARE(readFile(out(expectedData)), QByteArray("<Session>copy</Session>"));
        QCOMPARE(readFile(out(expectedPicture)), QByteArray("PICTURE"));
        // The export went to another folder, so the copy is not the exported file;
        // ontoTheCopyItselfKeepsIt covers the opposite case.
        QVERIFY(!dialog->KeepsSubmitFile());
    }

    void existingFilesAreReplacedOnlyOnYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(Dialogs::Answer::No);
        QTest::newRow("yes") << int(Dialogs::Answer::Yes);
    }

    void existingFilesAreReplacedOnlyOnYes()
    {
        QFETCH(int, answer);
        const bool yes = Dialogs::Answer(answer) == Dialogs::Answer::Yes;
        auto dialog = makeDialog();
        // Only the picture exists beforehand: one file in the way is enough for the question, and
        // a No must also keep the data file from being written.
        writeFile(out(QStringLiteral("a1.jpg")), "OLD PICTURE");
        dialog->LEExportPath->setText(out());
        m_script->answer(Dialogs::Answer(answer));
        dialog->BitBtn1->click();
        QCOMPARE(m_script->texts().value(0), QStringLiteral("数据文件或图片文件已经存在，要覆盖文件吗？"));
        QCOMPARE(m_script->requests().first().buttons, Dialogs::Buttons::YesNo);
        // Yes gives two messages, the question and then the success; No leaves the question alone.
        QCOMPARE(m_script->texts().size(), yes ? 2 : 1);
        QCOMPARE(readFile(out(QStringLiteral("a1.jpg"))), yes ? QByteArray("PICTURE") : QByteArray("OLD PICTURE"));
        QCOMPARE(QFile::exists(out(QStringLiteral("a1.dda.xml"))), yes);
        // A QDialog's result is Rejected from the start, so after No this shows that the dialog
        // was not accepted, not that it was closed.
        QCOMPARE(dialog->result(), yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("data name empty") << true << QString() << QStringLiteral("p") << QStringLiteral("out")
                                         << QStringLiteral("请输入数据文件的名称！");
        QTest::newRow("picture name empty") << true << QStringLiteral("d") << QString() << QStringLiteral("out")
                                            << QStringLiteral("请输入图片文件的名称！");
        // Renaming is off, so the empty name fields do not matter and the folder, which no one
        // creates, is what gets refused.
        QTest::newRow("folder missing") << false << QString() << QString() << QStringLiteral("none")
                                        << QStringLiteral("请重新设置导出路径！");
        QTest::newRow("no folder given") << false << QString() << QString() << QString()
                                         << QStringLiteral("请重新设置导出路径！");
        // In the data folder the name a1.dda is the data file that the test writes there, so a
        // rename could otherwise replace the user's own form.
        QTest::newRow("onto the data file") << true << QStringLiteral("a1.dda") << QStringLiteral("p.jpg")
                                            << QStringLiteral("data")
                                            << QStringLiteral("导出的文件不能覆盖数据文件本身，请换一个名称或位置！");
    }

    void refusals()
    {
        QFETCH(bool, rename);
        QFETCH(QString, dataName);
        QFETCH(QString, pictureName);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        auto dialog = makeDialog();
        writeFile(m_folder->data() + QStringLiteral("/a1.dda"), "DATA FILE");
        dialog->CheckBox1->setChecked(rename);
        dialog->LEReXMLFileName->setText(dataName);
        dialog->LEReImgFileName->setText(pictureName);
        // An empty folder must stay empty text: joined to the temporary folder it would name a
        // place that exists, and the row would test nothing.
        dialog->LEExportPath->setText(folder.isEmpty() ? QString() : m_folder->path(folder));
        // Should a question about overwriting come first, it is answered with Yes, so that only
        // the refusal itself can stop the export.
        m_script->answer(Dialogs::Answer::Yes);
        dialog->BitBtn1->click();
        // The last text is compared because a question may have come before it.
        QCOMPARE(m_script->texts().last(), message);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(QDir(out()).isEmpty());
        QCOMPARE(readFile(m_folder->data() + QStringLiteral("/a1.dda")), QByteArray("DATA FILE"));
    }

    // Exported where the copy was made, under its own name: the copy is the
    // exported file and stays.
    void ontoTheCopyItselfKeepsIt()
    {
        auto dialog = makeDialog();
        // The target of the data file is now the copy itself, so it already exists and the export
        // asks before it goes on.
        dialog->LEExportPath->setText(m_folder->data());
        m_script->answer(Dialogs::Answer::Yes);
        dialog->BitBtn1->click();
        QCOMPARE(m_script->texts().last(), QStringLiteral("文件导出成功！"));
        QVERIFY(dialog->KeepsSubmitFile());
        // Source and target are one file here; opening it for writing before reading it would
        // empty it, and this comparison would notice.
        QCOMPARE(readFile(m_copy), QByteArray("<Session>copy</Session>"));
        QCOMPARE(readFile(m_folder->data() + QStringLiteral("/a1.jpg")), QByteArray("PICTURE"));
    }

    // The first line is the message the user knows; the file and the
    // system's reason follow it.
    void failedCopyIsTold_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("a folder where the picture goes") << QStringLiteral("a1.jpg") << false;
        QTest::newRow("a folder where the data file goes") << QStringLiteral("a1.dda.xml") << false;
        QTest::newRow("read-only folder") << QStringLiteral("a1.dda.xml") << true;
    }

    void failedCopyIsTold()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, readOnlyFolder);
        // Permission bits do not bind the super-user, so the copy would succeed and the row would
        // fail for the wrong reason.
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("the super-user writes into read-only folders");
        auto dialog = makeDialog();
        if (readOnlyFolder) {
            // Read and execute let the folder be listed and entered, while creating a file in it
            // fails.
            QFile::setPermissions(out(), QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // No file can be written where a folder of its name is.
            QDir().mkpath(out(blocked));
            m_script->answer(Dialogs::Answer::Yes);
        }
        dialog->LEExportPath->setText(out());
        dialog->BitBtn1->click();
        // Restored before the first comparison, because a failed QCOMPARE leaves the function at
        // once and cleanup would then meet a read-only folder.
        QFile::setPermissions(out(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QStringList lines = m_script->texts().last().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("导出文件时出错！"));
        // The second line has the form "path: reason"; the prefix is checked first, then the line
        // must be longer than it, since the reason's wording belongs to the system.
        const QString file = QDir::toNativeSeparators(out(blocked)) + QStringLiteral(": ");
        QVERIFY2(lines.at(1).startsWith(file), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).size() > file.size(), "the system's reason is missing");
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // Nothing half-written is left behind.
        QVERIFY(!QFileInfo::exists(out(blocked) + QStringLiteral(".part")));
        // In the other rows the blocking folder itself lies in out, so only the read-only row can
        // expect it to be empty.
        if (readOnlyFolder)
            QVERIFY(QDir(out()).isEmpty());
    }

    void folderPicker_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("taken");
        QTest::newRow("确定") << QStringLiteral("BtnOK") << true;
        QTest::newRow("取消") << QStringLiteral("BtnCancel") << false;
    }

    void folderPicker()
    {
        QFETCH(QString, button);
        QFETCH(bool, taken);
        auto dialog = makeDialog();
        // A text that no folder choice would produce, so that after 取消 it proves the field was
        // left alone.
        dialog->LEExportPath->setText(QStringLiteral("typed"));
        // The handler runs while the click on SpeedButton1 is still in progress, so capturing the
        // locals by reference is fine: they outlive the picker.
        m_script->handleModal([&](QDialog *modal) {
            auto *picker = qobject_cast<TFrmSelectDir *>(modal);
            picker->SelectPath(out());
            picker->findChild<QPushButton *>(button)->click();
            return picker->result();
        });
        dialog->SpeedButton1->click();
        QCOMPARE(m_script->requests().size(), 1);
        QCOMPARE(m_script->requests().first().dialogName, QStringLiteral("TFrmSelectDir"));
        // A chosen folder arrives with a separator at its end, for example /tmp/x/out/, although
        // SelectPath was given it without one.
        QCOMPARE(dialog->LEExportPath->text(),
                 taken ? QDir::toNativeSeparators(out()) + QDir::separator() : QStringLiteral("typed"));
    }

private:
    std::unique_ptr<SubmitFolder> m_folder;
    std::unique_ptr<DialogScript> m_script;
    // Both paths are set by makeDialog and point into m_folder, so they name existing files only
    // until cleanup removes that folder.
    QString m_copy;
    QString m_picture;
};

KELVO_REGISTER_TEST(TestExport)
#include "TestExport.moc"
