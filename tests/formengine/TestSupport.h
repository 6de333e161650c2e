#pragma once
#include "Dialogs.h"
#include "TViewHost.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Test classes register themselves; main runs them one after another.
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static std::vector<Factory> &factories();
    template <typename T>
    struct Add {
        Add() { factories().push_back([] { return std::make_unique<T>(); }); }
    };
};
#define KELVO_REGISTER_TEST(Class) static TestRegistry::Add<Class> registered##Class;

// Stands in for the main window: one open document, its flags and captions.
class FakeViewHost : public TViewHost {
public:
    FakeViewHost();
    ~FakeViewHost() override;

    int documents = 1;
    bool modified = false;
    bool pageKeys = true;
    QString caption = QStringLiteral("/data/a1.dda");
    QString tabCaption = QStringLiteral("a1.dda");
    bool saveEnabled = false;
    bool valid = true;

    int documentCount() override { return documents; }
    void setActiveModified(bool m) override { modified = m; }
    void setActivePageKeys(bool p) override { pageKeys = p; }
    QString activeCaption() override { return caption; }
    void setActiveCaption(const QString &c) override { caption = c; }
    QString activeTabCaption() override { return tabCaption; }
    void setActiveTabCaption(const QString &c) override { tabCaption = c; }
    void enableSaveAction(bool e) override { saveEnabled = e; }
    bool inputValid() override { return valid; }
    void setInputValid(bool v) override { valid = v; }

    void resetMarks();
};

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
// Copies the example template with its field map into dir and gives it a page picture.
QString copyExample(const QString &dir);
// Types text as key presses carrying it, one character at a time (any script).
void typeText(QWidget *widget, const QString &text);
// The controls of a panel by object name.
QWidget *control(QWidget *panel, const QString &name);
