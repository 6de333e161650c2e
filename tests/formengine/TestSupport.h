#pragma once
#include "Dialogs.h"
#include "FakeViewHost.h"
#include "TestRegistry.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Records every dialog and answers file dialogs from a queue (empty = cancel).
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    QList<Dialogs::Request> requests;
    QStringList paths;   // answers of the open dialogs, in order

    QStringList messages() const;
    int count(Dialogs::Kind kind) const;
};

QString fixture(const QString &name);
QByteArray gbk(const QString &text);
void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
// A template or data file: the declaration plus body, encoded as code page 936.
void writeGbXml(const QString &path, const QString &body);
// A JPEG of the given size.
void writeJpeg(const QString &path, int width, int height);
// A grey JPEG of any size, made without holding its pixels (a few MB at most).
void writeFlatJpeg(const QString &path, int width, int height);
// Copies the example template with its field map into dir and gives it a page picture.
QString copyExample(const QString &dir);
// Types text as key presses carrying it, one character at a time (any script).
void typeText(QWidget *widget, const QString &text);
// The controls of a panel by object name.
QWidget *control(QWidget *panel, const QString &name);
