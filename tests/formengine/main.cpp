#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMultiHash>
#include <QTemporaryDir>
#include <QTest>

// Runs every registered test class; a private HOME and runtime folder keep the
// tests apart from the user and from each other.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // "Class::function" arguments pick functions of one class; other arguments
    // (options such as -v2) go to every class.
    QStringList options;
    QMultiHash<QString, QString> picked;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const int split = int(argument.indexOf(QStringLiteral("::")));
        if (split > 0 && !argument.startsWith(QLatin1Char('-')))
            picked.insert(argument.left(split), argument.mid(split + 2));
        else
            options.append(argument);
    }
    int failed = 0;
    for (const TestRegistry::Factory &make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        const QString name = QString::fromLatin1(test->metaObject()->className());
        if (!picked.isEmpty() && !picked.contains(name))
            continue;
        const QStringList run = QStringList{arguments.value(0)} + options + picked.values(name);
        failed += QTest::qExec(test.get(), run);
    }
    return failed;
}
