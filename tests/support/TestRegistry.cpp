#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QTest>

std::vector<TestRegistry::Factory> &TestRegistry::factories()
{
    static std::vector<Factory> all;
    return all;
}

void TestRegistry::isolate(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qunsetenv("KELVO_DIALOG_RECORD");
    qunsetenv("KELVO_DIALOG_ANSWERS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int TestRegistry::runAll(const QStringList &arguments)
{
    QStringList options;
    QMultiHash<QString, QString> picked;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const int split = int(argument.indexOf(QStringLiteral("::")));
        if (split > 0 && !argument.startsWith(QLatin1Char('-')))
            picked.insert(argument.left(split), argument.mid(split + 2));
        else
            options.append(argument);
    }
    int failed = 0;
    for (const Factory &make : factories()) {
        std::unique_ptr<QObject> test = make();
        const QString name = QString::fromLatin1(test->metaObject()->className());
        if (!picked.isEmpty() && !picked.contains(name))
            continue;
        const QStringList run = QStringList{arguments.value(0)} + options + picked.values(name);
        failed += QTest::qExec(test.get(), run);
    }
    return failed;
}
