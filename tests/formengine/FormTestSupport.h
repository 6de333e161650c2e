#pragma once
#include "DialogScript.h"
#include "FakeViewHost.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TypedText.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// A JPEG of the given size.
void writeJpeg(const QString &path, int width, int height);
// A grey JPEG of any size, made without holding its pixels (a few MB at most).
void writeFlatJpeg(const QString &path, int width, int height);
// Copies the example template with its field map into dir and gives it a page picture.
QString copyExample(const QString &dir);
// The controls of a panel by object name.
QWidget *control(QWidget *panel, const QString &name);
