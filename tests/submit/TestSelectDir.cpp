/*
 * Checks the folder picker dialog and the tree model behind it against a real temporary folder
 * that holds plain folders, a hidden one, one with a Chinese name and a file. init() prepares that
 * folder before each test function and data row. Some tests call the dialog directly, one runs it
 * through Dialogs::exec() with a scripted user, and one builds the model by itself with the
 * computer as its top.
 */
#include "DialogScript.h"
#include "TFileTreeModel.h"
#include "TFrmSelectDir.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The names shown under a folder of the picker's tree, once it is read.
QStringList shownNames(TFrmSelectDir &dialog, const QString &folder)
{
    // The result is dropped here: a refused path leaves the earlier selection, so the names
    // returned would be those of another folder.
    dialog.SelectPath(folder);
    const QModelIndex index = dialog.STVDir->currentIndex();
    // The rows may arrive only after the folder is expanded, so one call can return an incomplete
    // list; the caller repeats the whole call until the names fit.
    dialog.STVDir->expand(index);
    const QAbstractItemModel *model = dialog.STVDir->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(index); ++row)
        names << model->index(row, 0, index).data().toString();
    return names;
}

} // namespace

class TestSelectDir : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QDir dir(m_dir.path());
        for (const char *folder : {"out/b-folder", "out/a-folder", "out/.hidden", "out/中文"})
            QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
        QFile file(dir.filePath(QStringLiteral("out/a-file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void showsFoldersOnly()
    {
        TFrmSelectDir dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("选择文件夹"));
        QCOMPARE(dialog.size(), QSize(305, 355));
        const QString out = m_dir.filePath(QStringLiteral("out"));
        // The macro calls shownNames() again on each try. The parentheses around the list keep its
        // commas from being read as further macro arguments.
        QTRY_COMPARE(shownNames(dialog, out),
                     (QStringList{QStringLiteral("a-folder"), QStringLiteral("b-folder"), QStringLiteral("中文")}));
    }

    void selectsWhatItIsGiven_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nested folder") << QStringLiteral("out/中文") << true;
        QTest::newRow("a file") << QStringLiteral("out/a-file.txt") << false;
        QTest::newRow("missing") << QStringLiteral("out/none") << false;
        QTest::newRow("hidden folder") << QStringLiteral("out/.hidden") << false;
    }

    void selectsWhatItIsGiven()
    {
        QFETCH(QString, path);
        QFETCH(bool, taken);
        TFrmSelectDir dialog;
        // Read before the call, since a refused path must leave exactly this selection in place.
        const QString before = dialog.SelectedPath();
        const QString full = m_dir.filePath(path);
        QCOMPARE(dialog.SelectPath(full), taken);
        QCOMPARE(dialog.SelectedPath(), taken ? QDir::toNativeSeparators(full) : before);
    }

    // The computer as the top (the picker's top on Windows): its folders are
    // the drives ("/" alone here), each named by its root, and a path is
    // found below its drive.
    void computerHoldsTheDrives()
    {
        TFileTreeModel model(QString(), QLocale(), nullptr, TFileTreeEntries::VisibleFolders);
        const QModelIndex top = model.topNode();
        QCOMPARE(top.data().toString(), QStringLiteral("计算机"));
        QCOMPARE(model.filePath(top), QString());
        QStringList drives;
        for (const QFileInfo &root : QDir::drives())
            drives << root.filePath();
        QTRY_COMPARE(model.rowCount(top), int(drives.size()));
        for (int row = 0; row < drives.size(); ++row) {
            const QModelIndex drive = model.index(row, 0, top);
            QCOMPARE(model.filePath(drive), drives.at(row));
            QCOMPARE(drive.data().toString(), QDir::toNativeSeparators(drives.at(row)));
            QCOMPARE(model.index(drives.at(row)), drive);
        }

        const QString nested = QDir::cleanPath(m_dir.filePath(QStringLiteral("out/中文")));
        const QModelIndex found = model.index(nested);
        // This check also guards the loop below: an invalid index has an invalid parent, which
        // never equals top, so the climb would not end.
        QVERIFY(found.isValid());
        QCOMPARE(model.filePath(found), nested);
        QModelIndex drive = found;
        // For a folder /tmp/x/out/中文 the climb passes out, x and tmp and stops at "/", whose
        // parent is the top.
        while (drive.parent() != top)
            drive = drive.parent();
        QCOMPARE(model.filePath(drive), QDir::rootPath());
        QVERIFY(!model.index(m_dir.filePath(QStringLiteral("out/a-file.txt"))).isValid());
    }

    // A caller reads the folder after "确定" and nothing after "取消".
    void okAndCancelThroughTheSeam_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("确定") << QStringLiteral("BtnOK") << int(QDialog::Accepted);
        QTest::newRow("取消") << QStringLiteral("BtnCancel") << int(QDialog::Rejected);
    }

    void okAndCancelThroughTheSeam()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        const QString target = m_dir.filePath(QStringLiteral("out/a-folder"));
        DialogScript script;
        // Takes the user's part during exec(). The click sets the dialog's result, so result() is
        // read after it and handed back as the value expected from exec().
        script.handleModal([&](QDialog *modal) {
            auto *dialog = qobject_cast<TFrmSelectDir *>(modal);
            dialog->SelectPath(target);
            dialog->findChild<QPushButton *>(button)->click();
            return dialog->result();
        });
        TFrmSelectDir dialog;
        QCOMPARE(Dialogs::exec(&dialog), result);
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests().first().dialogName, QStringLiteral("TFrmSelectDir"));
        QCOMPARE(script.requests().first().title, QStringLiteral("选择文件夹"));
        // The selection is the same in both rows, so only the result of exec() tells a caller
        // whether to use it.
        QCOMPARE(dialog.SelectedPath(), QDir::toNativeSeparators(target));
    }

private:
    // Lives as long as the test object, so init() meets the folders of earlier tests: mkpath()
    // succeeds for a folder that exists, and opening the file for writing empties it.
    QTemporaryDir m_dir;
};

KELVO_REGISTER_TEST(TestSelectDir)
#include "TestSelectDir.moc"
