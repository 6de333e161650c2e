// kelvo_samples repoint <folder> <from folder> <to folder>
// Points the sample data files in <folder> whose pictures lie in <from folder>
// at the same pictures in <to folder>: the install step runs it on the
// installed data folder.
#include "KelvoError.h"
#include "SampleFiles.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4 || args.at(0) != QLatin1String("repoint")) {
        std::fputs("usage: kelvo_samples repoint <folder> <from folder> <to folder>\n", stderr);
        return 2;
    }
    try {
        SampleFiles::repoint(args.at(1), args.at(2), args.at(3));
    } catch (const KelvoError &e) {
        std::fprintf(stderr, "kelvo_samples: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
