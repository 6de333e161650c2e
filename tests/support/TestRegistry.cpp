#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QSet>
#include <QTest>

std::vector<TestRegistry::Entry> &TestRegistry::entries()
{
    // Built on first use, so a registration in another source file can run before this file's own
    // statics are initialised.
    static std::vector<Entry> all;
    return all;
}

void TestRegistry::isolate(const QString &home)
{
    // One locale for every test program, of known formats (short date
    // "M/d/yy", long time "h:mm:ss AP t"), read by QLocale::system() at its
    // first use. Programs a test starts as a user would get a Chinese one
    // from ProgramRun.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LANGUAGE");
    qputenv("HOME", QFile::encodeName(home));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The configuration follows HOME (~/.config), here and in the programs a
    // test starts with a home of its own.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(home + QStringLiteral("/registry.conf")));
    qunsetenv("KELVO_DIALOG_RECORD");
    qunsetenv("KELVO_DIALOG_ANSWERS");
#ifndef Q_OS_WIN
    // (Wine passes none of the host's QT_ variables on: there the tests run
    // on Qt's Windows platform, on the X server of scripts/windows/test.)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

int TestRegistry::runAll(const QStringList &arguments)
{
    QSet<QString> classes;
    for (const Entry &entry : entries())
        classes.insert(entry.name);

    QStringList options;
    QSet<QString> whole;
    QMultiHash<QString, QString> picked;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const int split = int(argument.indexOf(QStringLiteral("::")));
        // "TestA::runs" gives class TestA and function runs; a leading "::" or a dash leaves the
        // argument to the checks below.
        if (split > 0 && !argument.startsWith(QLatin1Char('-')))
            picked.insert(argument.left(split), argument.mid(split + 2));
        else if (classes.contains(argument))
            whole.insert(argument);
        else
            options.append(argument);
    }
    int failed = 0;
    for (const Entry &entry : entries()) {
        const QString &name = entry.name;
        if ((!picked.isEmpty() || !whole.isEmpty()) && !picked.contains(name) && !whole.contains(name))
            continue;
        std::unique_ptr<QObject> test = entry.make();
        // An empty list makes QTest run the whole class, so naming the class outweighs single
        // functions picked from it.
        const QStringList functions = whole.contains(name) ? QStringList() : picked.values(name);
        const QStringList run = QStringList{arguments.value(0)} + options + functions;
        failed += QTest::qExec(test.get(), run);
    }
    // An exit status keeps only eight bits: 256 failures would read as 0.
    return qMin(failed, 127);
}

int TestRegistry::runAll(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runAll(arguments);
}
