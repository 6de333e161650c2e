#include "WebCommon.h"
#include "DialogScript.h"
#include "SubmitTestSupport.h"
#include "TFrmMail.h"
#include "TestRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// What the mail program was handed: the mailto URI's parts.
struct Handed {
    QString recipient;
    QString subject;
    QStringList attachments;
    bool hasBody = false;
};

// Takes one recorded line apart. The line must be a whole mailto URI in its encoded form.
Handed parse(const QByteArray &line)
{
    const QUrl uri = QUrl::fromEncoded(line.trimmed());
    Handed handed;
    handed.recipient = uri.path(QUrl::FullyDecoded);
    // The query stays encoded until it is split into items. Decoding first would turn a %26 inside
    // a file name into "&" and break one attachment into two items.
    const QUrlQuery query(uri.query(QUrl::FullyEncoded));
    handed.subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    // The attach key is repeated once per file. The list keeps their order, which the tests depend
    // on, while queryItemValue would return only the first.
    handed.attachments = query.allQueryItemValues(QStringLiteral("attach"), QUrl::FullyDecoded);
    // True for an empty body as well, so the test can demand that the key is absent altogether.
    handed.hasBody = query.hasQueryItem(QStringLiteral("body"));
    return handed;
}

} // namespace

class TestMail : public QObject {
    Q_OBJECT

    // A mail program that records the URI it is given, one line per message,
    // and ends with the exit code given.
    void installMailer(int exitCode)
    {
        const QString script = m_folder->path(QStringLiteral("mailer.sh"));
        // The URI is an argument of printf and not its format, so its percent signs are written as
        // they are. Lines are appended, which lets a test count messages. The record path stands
        // in single quotes and must not contain one itself.
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(record()) + "'\nexit "
                             + QByteArray::number(exitCode) + "\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Changes the environment of the whole test process, so cleanup has to remove it again.
        qputenv("MAILER", QFile::encodeName(script));
    }

    QString record() const { return m_folder->path(QStringLiteral("handed.txt")); }
    QList<QByteArray> handed() const
    {
        // Each line ends in a newline, so splitting "uri\n" gives "uri" and an empty piece.
        // Dropping empty pieces makes the list size equal the number of messages.
        QList<QByteArray> lines = readFile(record()).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    // send.ini must be complete before this call, because the dialog is given the bin folder here
    // and filled by FormShow. The picture's name has a blank and Chinese characters, so the URI
    // has to encode it properly.
    std::unique_ptr<TFrmMail> makeDialog()
    {
        auto dialog = std::make_unique<TFrmMail>(m_folder->bin());
        m_copy = m_folder->data() + QStringLiteral("/a1.dda.xml");
        writeFile(m_copy, "<Session/>");
        m_picture = m_folder->writePicture(QStringLiteral("广告 1.jpg"), "PICTURE");
        dialog->SetSubmitFile(m_copy);
        dialog->SetPictureFile(m_picture);
        dialog->FormShow();
        return dialog;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<SubmitFolder>();
        // Three addresses are announced but the second is empty, which tests how a gap is handled.
        m_folder->writeSendIni({"email/count=3", "email/email1=first@example.org", "email/email2=",
                                "email/email3=third@example.org"});
        m_script = std::make_unique<DialogScript>();
        // Needs m_folder, since the script and its record both live there.
        installMailer(0);
    }

    void cleanup()
    {
        // Every mail program started has ended; nothing of it outlives the test.
        QTRY_COMPARE(PendingMailHandOffs(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("MAILER");
        m_script.reset();
        m_folder.reset();
    }

    void setUp()
    {
        auto dialog = makeDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("通过 E-mail 发送"));
        // The empty address is skipped and the third moves up to index 1.
        QCOMPARE(dialog->CobMail->count(), 2);
        QCOMPARE(dialog->CobMail->currentText(), QStringLiteral("first@example.org"));
        QCOMPARE(dialog->CobMail->itemText(1), QStringLiteral("third@example.org"));
        QCOMPARE(dialog->EdtPicPath->text(), m_picture);
        QVERIFY(dialog->GroupPicture->isHidden());

        // Text typed over the list wins over the selected entry once LoadMail has collected the
        // message.
        dialog->CobMail->setEditText(QStringLiteral("typed@example.org"));
        dialog->LoadMail();
        const TMailDescription &mail = dialog->Mail();
        QCOMPARE(mail.Value(QStringLiteral("TO")), QStringLiteral("typed@example.org"));
        QCOMPARE(mail.Value(QStringLiteral("subject")), QStringLiteral("广告审查申请"));
        QVERIFY(mail.Value(QStringLiteral("body")).isEmpty());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(mail.Attachments(), (QStringList{m_copy, m_picture}));
    }

    // The mail program receives the recipient, the subject and both files,
    // the submission copy first, and no text; each click hands a new message.
    void handsTheMessageToTheMailProgram()
    {
        auto dialog = makeDialog();
        dialog->BtnMail->click();
        // The first message is awaited before the second click, so the count shows that each click
        // produced its own.
        QTRY_COMPARE(handed().size(), 1);
        dialog->BtnMail->click();
        QTRY_COMPARE(handed().size(), 2);
        for (const QByteArray &line : handed()) {
            const Handed message = parse(line);
            QCOMPARE(message.recipient, QStringLiteral("first@example.org"));
            QCOMPARE(message.subject, QStringLiteral("广告审查申请"));
            QVERIFY(!message.hasBody);
            QCOMPARE(message.attachments.size(), 2);
            // Only the file names are compared, because the attached files need not lie in the
            // data folder.
            QCOMPARE(QFileInfo(message.attachments.at(0)).fileName(), QStringLiteral("a1.dda.xml"));
            QCOMPARE(QFileInfo(message.attachments.at(1)).fileName(), QStringLiteral("广告 1.jpg"));
            // The mail program's own copies outlive the submission copy.
            QCOMPARE(readFile(message.attachments.at(0)), QByteArray("<Session/>"));
            QCOMPARE(readFile(message.attachments.at(1)), QByteArray("PICTURE"));
        }
        QVERIFY(m_script->texts().isEmpty());
    }

    void emptyAddressGivesNoRecipient()
    {
        m_folder->writeSendIni({"email/count=0"});
        auto dialog = makeDialog();
        QCOMPARE(dialog->CobMail->count(), 0);
        dialog->BtnMail->click();
        QTRY_COMPARE(handed().size(), 1);
        // The question mark directly after the scheme shows that no address, not even a blank one,
        // was put in.
        QVERIFY(handed().first().startsWith("mailto:?"));
        QVERIFY(parse(handed().first()).recipient.isEmpty());
    }

    void pictureChecks_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("请选择图片文件！");
        QTest::newRow("missing") << QStringLiteral("/no/such/picture.jpg") << QStringLiteral("图片文件不存在，请重新选择！");
    }

    void pictureChecks()
    {
        QFETCH(QString, picture);
        QFETCH(QString, message);
        auto dialog = makeDialog();
        dialog->EdtPicPath->setText(picture);
        dialog->BtnMail->click();
        QCOMPARE(m_script->texts(), QStringList{message});
        QCOMPARE(m_script->requests().first().title, QStringLiteral("Velmarin"));
        // There is no event to wait for when nothing should happen, so a script started by mistake
        // gets 100 ms to leave its line.
        QTest::qWait(100);
        QVERIFY(handed().isEmpty());
    }

    // xdg-email shows nothing when no mail program takes the message: the
    // user is told instead of left waiting.
    void failedHandOffIsTold()
    {
        // Overwrites the script from init with one that records the message and then exits with 1.
        installMailer(1);
        auto dialog = makeDialog();
        dialog->BtnMail->click();
        // The failure is known only after the script has ended, so the message may come later than
        // the click.
        QTRY_COMPARE(m_script->texts().size(), 1);
        QVERIFY(m_script->texts().first().startsWith(QStringLiteral("未能打开邮件程序")));
        // The one recorded line shows that the hand-off was really tried, and not tried again
        // after failing.
        QCOMPARE(handed().size(), 1);
    }

private:
    std::unique_ptr<SubmitFolder> m_folder;
    std::unique_ptr<DialogScript> m_script;
    QString m_copy;
    QString m_picture;
};

KELVO_REGISTER_TEST(TestMail)
#include "TestMail.moc"
