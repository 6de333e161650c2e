/*
 * Runs the folder dialog against real drives: one test reads the names under the tree's top node,
 * the other selects a path and compares what the dialog reports back. The data rows are built from
 * the temporary folder, so they rely on initTestCase, which Qt Test runs before them.
 */
#include "TestRegistry.h"

#include "TFrmSelectDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

// The folder picker reaches every drive: a Wine prefix has C: (its drive_c)
// and Z: (the host's "/").
class TestFolderPicker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A folder on Z:, the drive the tests' own temporary folder is not on.
        m_dir.emplace(QStringLiteral("Z:/tmp/kelvo-picker-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // mkpath creates both levels, so a selection has to pass through a folder with a non-ASCII
        // name to reach "a".
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("导出/a")));
    }

    void topShowsTheDrives()
    {
        TFrmSelectDir dialog;
        QCOMPARE(TFrmSelectDir::TreeRoot(), QString());
        const QAbstractItemModel *model = dialog.STVDir->model();
        const QModelIndex top = model->index(0, 0);
        QCOMPARE(top.data().toString(), QStringLiteral("计算机"));
        const auto shown = [&] {
            QStringList names;
            for (int row = 0; row < model->rowCount(top); ++row)
                names << model->index(row, 0, top).data().toString();
            return names;
        };
        // The condition is polled, and shown() reads the model anew each time, so drives that are
        // listed late still count.
        QTRY_VERIFY2(shown().contains(QStringLiteral("C:\\")) && shown().contains(QStringLiteral("Z:\\")),
                     qPrintable(shown().join(QLatin1Char(' '))));
    }

    void selectsOnAnyDrive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selected");
        const QString folder = m_dir->path() + QStringLiteral("/导出/a");
        QTest::newRow("folder on Z:") << folder << QDir::toNativeSeparators(folder);
        QTest::newRow("native form") << QDir::toNativeSeparators(folder) << QDir::toNativeSeparators(folder);
        // Only the drive letter changes: "Z:/tmp/..." becomes "z:/tmp/...", and the upper-case
        // letter is expected back.
        QTest::newRow("lower-case drive") << QStringLiteral("z") + folder.mid(1) << QDir::toNativeSeparators(folder);
        QTest::newRow("a drive itself") << QStringLiteral("Z:/") << QStringLiteral("Z:\\");
        QTest::newRow("drive C:") << QStringLiteral("C:\\") << QStringLiteral("C:\\");
    }

    void selectsOnAnyDrive()
    {
        QFETCH(QString, path);
        QFETCH(QString, selected);
        TFrmSelectDir dialog;
        QVERIFY(dialog.SelectPath(path));
        QCOMPARE(dialog.SelectedPath(), selected);
    }

private:
    // Empty until initTestCase fills it; the folder is deleted together with this object.
    std::optional<QTemporaryDir> m_dir;
};

KELVO_REGISTER_TEST(TestFolderPicker)
#include "TestFolderPicker.moc"
