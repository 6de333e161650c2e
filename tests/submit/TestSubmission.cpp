/*
 * Runs the export, mail and Web commands on a data file in a test folder and checks what each
 * leaves behind. The commands work on a copy named after the data file with ".xml" added. init()
 * sets up the folder, the dialog script and an empty log; scripted handlers note the state while a
 * dialog is open, and the checks follow once the command has returned. Export and mail log the
 * copy before their dialog shows, Web only after its dialog has closed. cleanup() compares the
 * data file with the bytes noted earlier.
 */
#include "DialogScript.h"
#include "SubmitTestSupport.h"
#include "TFrmExport.h"
#include "TFrmMail.h"
#include "WebCommon.h"
#include "TFrmWeb.h"
#include "TSubmission.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestSubmission : public QObject {
    Q_OBJECT

    TSubmission submission()
    {
        TSubmitContext context;
        context.binPath = m_folder->bin();
        // Each entry is joined as operation|object in m_log, which belongs to the test object and
        // so outlives the returned TSubmission.
        context.writeLog = [this](const QString &operation, const QString &object) {
            m_log.append(operation + QLatin1Char('|') + object);
        };
        return TSubmission(context);
    }

    // Gives the copy's name as the log is expected to hold it, in native separators: a1.dda
    // becomes a1.dda.xml, with the first extension kept.
    QString copyOf(const QString &dataFile) const { return QDir::toNativeSeparators(dataFile + QStringLiteral(".xml")); }

private slots:
    void init()
    {
        m_folder = std::make_unique<SubmitFolder>();
        m_folder->writeSendIni({"web/count=0", "email/count=1", "email/email1=review@example.org"});
        m_script = std::make_unique<DialogScript>();
        m_log.clear();
        m_picture = m_folder->writePicture(QStringLiteral("ad.jpg"), "PICTURE");
        // Of the four titles the second is empty and the third blank; the export test relies on
        // both being left out.
        m_dataFile = m_folder->writeDataFile(QStringLiteral("a1.dda"), m_picture,
                                             {QStringLiteral("营业执照"), QString(), QStringLiteral("   "),
                                              QStringLiteral("批准文号")});
        // A test that rewrites the file or points m_dataFile elsewhere must read this again, or
        // cleanup() compares against the wrong bytes.
        m_dataBytes = readFile(m_dataFile);
    }

    void cleanup()
    {
        // No command changes or deletes the data file.
        QCOMPARE(readFile(m_dataFile), m_dataBytes);
        // A failed comparison above returns at once and skips these resets; the next init() then
        // replaces both objects.
        m_script.reset();
        m_folder.reset();
    }

    void exportWritesTheCopyAndThePicture()
    {
        const QString out = m_folder->path(QStringLiteral("out"));
        QDir().mkpath(out);
        QStringList logAtShowing;
        m_script->handleModal([&](QDialog *modal) {
            // Copied now, so that the check below proves the entry was made before the dialog was
            // handled rather than at some later time.
            logAtShowing = m_log;
            auto *dialog = qobject_cast<TFrmExport *>(modal);
            dialog->LEExportPath->setText(out);
            dialog->BitBtn1->click();
            return dialog->result();
        });
        submission().SendExport(m_dataFile);
        QCOMPARE(logAtShowing, QStringList{QStringLiteral("导出|") + copyOf(m_dataFile)});
        QCOMPARE(m_script->texts().last(), QStringLiteral("文件导出成功！"));
        const QString exported = TextCodec::decode(readFile(out + QStringLiteral("/a1.dda.xml")));
        // The rows are numbered after the empty titles are dropped, so the fourth title becomes
        // row 2.
        QVERIFY(exported.contains(QStringLiteral("<DocInfo><Row>1</Row><CertificateTitle>营业执照</CertificateTitle>"
                                                 "<Row>2</Row><CertificateTitle>批准文号</CertificateTitle></DocInfo>")));
        // The picture was ad.jpg: the export names it after the data file a1.dda and keeps its
        // extension.
        QCOMPARE(readFile(out + QStringLiteral("/a1.jpg")), QByteArray("PICTURE"));
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
    }

    void mailHandsTheCopyOverAndDeletesIt()
    {
        const QString script = m_folder->path(QStringLiteral("mailer.sh"));
        const QString record = m_folder->path(QStringLiteral("handed.txt"));
        // The script appends its first argument to the record. Printing it through %s keeps
        // percent escapes in the argument from being read as printf formats.
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(record) + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("MAILER", QFile::encodeName(script));
        QStringList logAtShowing;
        bool copyWhileOpen = false;
        m_script->handleModal([&](QDialog *modal) {
            logAtShowing = m_log;
            copyWhileOpen = QFile::exists(m_dataFile + QStringLiteral(".xml"));
            auto *dialog = qobject_cast<TFrmMail *>(modal);
            dialog->BtnMail->click();
            return 0;
        });
        submission().SendEMail(m_dataFile);
        // Unset before the first check, because a failing check leaves the function at once and
        // later tests would still see the variable.
        qunsetenv("MAILER");
        QVERIFY(copyWhileOpen);
        QCOMPARE(logAtShowing, QStringList{QStringLiteral("EMail提交|") + copyOf(m_dataFile)});
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
        // The script runs as a process of its own, so its record is awaited; once attach= has
        // arrived, the start of the same line is there too.
        QTRY_VERIFY(readFile(record).contains("attach="));
        QVERIFY(readFile(record).startsWith("mailto:review@example.org?"));
        // The mail program's start has ended; nothing of it outlives the test.
        QTRY_COMPARE(PendingMailHandOffs(), 0);
        // Deletes objects queued with deleteLater() now instead of during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void webLogsWhenTheDialogHasClosed()
    {
        QStringList logAtShowing;
        QString fileShown;
        m_script->handleModal([&](QDialog *modal) {
            logAtShowing = m_log;
            fileShown = qobject_cast<TFrmWeb *>(modal)->EdtFileName->text();
            return 0;
        });
        submission().SendWeb(m_dataFile);
        QVERIFY(logAtShowing.isEmpty());
        QCOMPARE(fileShown, m_dataFile + QStringLiteral(".xml"));
        QCOMPARE(m_log, QStringList{QStringLiteral("Web提交|") + copyOf(m_dataFile)});
        QCOMPARE(m_script->texts().first(), QStringLiteral("通过 Web 方式直接发送暂不可用，仅供查看！"));
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
    }

    // Without a picture nothing is shown; the mail and the export have made
    // and logged the copy by then and delete it, the Web command makes none.
    void noPicture_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("logged");
        QTest::newRow("web") << QStringLiteral("web") << false;
        QTest::newRow("mail") << QStringLiteral("mail") << true;
        QTest::newRow("export") << QStringLiteral("export") << true;
    }

    void noPicture()
    {
        QFETCH(QString, command);
        QFETCH(bool, logged);
        m_dataFile = m_folder->writeDataFile(QStringLiteral("b.dda"), QString());
        // Both fields move to the new file, so that cleanup() checks this one.
        m_dataBytes = readFile(m_dataFile);
        TSubmission run = submission();
        if (command == QLatin1String("web"))
            run.SendWeb(m_dataFile);
        else if (command == QLatin1String("mail"))
            run.SendEMail(m_dataFile);
        else
            run.SendExport(m_dataFile);
        QCOMPARE(m_script->texts(), QStringList{QStringLiteral("图片文件尚未选择！")});
        QCOMPARE(m_log.size(), logged ? 1 : 0);
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
    }

    void webOfAMissingDataFile()
    {
        const QString missing = m_folder->data() + QStringLiteral("/gone.dda");
        submission().SendWeb(missing);
        // The Web command goes on to the picture check after the first message, so a missing file
        // gives two messages in this order.
        QCOMPARE(m_script->texts(), (QStringList{missing + QStringLiteral("\r\n文件不存在！"),
                                                 QStringLiteral("图片文件尚未选择！")}));
        QVERIFY(m_log.isEmpty());
    }

    // The other commands end quietly: no copy can be made of a missing file.
    void mailAndExportOfAMissingDataFile()
    {
        const QString missing = m_folder->data() + QStringLiteral("/gone.dda");
        submission().SendEMail(missing);
        submission().SendExport(missing);
        // Dialogs are recorded as requests too, so an empty list means that neither a message nor
        // a dialog appeared.
        QVERIFY(m_script->requests().isEmpty());
        QVERIFY(m_log.isEmpty());
    }

    // A file whose copy cannot be made: the message, no copy, no log entry.
    void mailAndExportOfABrokenDataFile()
    {
        writeFile(m_dataFile, "<Session><DocInfo>");
        m_dataBytes = readFile(m_dataFile);
        submission().SendExport(m_dataFile);
        submission().SendEMail(m_dataFile);
        const QString message = QStringLiteral("文件数据不合法，请检查输入数据是否正确！");
        QCOMPARE(m_script->texts(), (QStringList{message, message}));
        QCOMPARE(m_script->requests().first().title, QStringLiteral("Velmarin"));
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
        QVERIFY(m_log.isEmpty());
    }

    void webOfAnUnreadableDataFile()
    {
        writeFile(m_dataFile, "<Session><AdvInfo>");
        m_dataBytes = readFile(m_dataFile);
        submission().SendWeb(m_dataFile);
        // One message only: unlike with a missing file, the picture check adds none.
        QCOMPARE(m_script->texts(), QStringList{QStringLiteral("数据文件未保存，或者数据不完整！")});
        QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
        QVERIFY(m_log.isEmpty());
    }

private:
    std::unique_ptr<SubmitFolder> m_folder;
    std::unique_ptr<DialogScript> m_script;
    QStringList m_log;
    QString m_picture;
    QString m_dataFile;
    QByteArray m_dataBytes;
};

KELVO_REGISTER_TEST(TestSubmission)
#include "TestSubmission.moc"
