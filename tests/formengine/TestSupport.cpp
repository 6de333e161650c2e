/*
 * Helpers shared by the form tests: scripted answers to dialogs, files written in the encoding the
 * forms use, and simulated typing. A DialogScript puts itself in the place of the user for as long
 * as it lives, logging requests in order and taking file answers from the front of its queue. The
 * file helpers build on one another, with writeGbXml going through gbk and writeBytes.
 */
#include "TestSupport.h"

#include "TextCodec.h"

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

DialogScript::DialogScript()
{
    // The responder keeps a pointer to this object, so the script must stay at its address until
    // the destructor removes it.
    Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *) {
        requests.append(request);
        Dialogs::Reply reply;
        // Other kinds of request get the default reply and leave the queue alone.
        if (request.kind == Dialogs::Kind::OpenFile)
            reply.path = paths.isEmpty() ? QString() : paths.takeFirst();
        return reply;
    });
}

DialogScript::~DialogScript()
{
    Dialogs::setResponder({});
}

QStringList DialogScript::messages() const
{
    QStringList texts;
    for (const Dialogs::Request &r : requests) {
        if (r.kind == Dialogs::Kind::Message)
            texts.append(r.text);
    }
    return texts;
}

int DialogScript::count(Dialogs::Kind kind) const
{
    int n = 0;
    for (const Dialogs::Request &r : requests)
        n += r.kind == kind ? 1 : 0;
    return n;
}

QString fixture(const QString &name)
{
    return QStringLiteral(KELVO_FIXTURES) + QLatin1Char('/') + name;
}

QByteArray gbk(const QString &text)
{
    return TextCodec::encode(text);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeGbXml(const QString &path, const QString &body)
{
    writeBytes(path, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n" + gbk(body));
}

void writeJpeg(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::darkBlue);
    painter.end();
    QVERIFY(image.save(path, "JPG"));
}

QString copyExample(const QString &dir)
{
    const QString templatePath = dir + QStringLiteral("/example.xml");
    // QFile::copy does not overwrite, so older copies must go first for repeated calls on one
    // directory.
    QFile::remove(templatePath);
    QFile::remove(dir + QStringLiteral("/dataprint.ini"));
    QFile::copy(fixture(QStringLiteral("example.xml")), templatePath);
    QFile::copy(fixture(QStringLiteral("dataprint.ini")), dir + QStringLiteral("/dataprint.ini"));
    writeJpeg(dir + QStringLiteral("/p1.jpg"), 64, 90);
    return templatePath;
}

void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two QChars and has to arrive in one event. The
        // loop then skips the second half by adding length - 1.
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString piece = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, piece);
        // Delivered directly to the widget, which therefore needs no focus.
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, piece);
        QCoreApplication::sendEvent(widget, &release);
        i += length - 1;
    }
}

QWidget *control(QWidget *panel, const QString &name)
{
    // Looks at direct children only and returns null when none has the name.
    return panel->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}
