// kelvo_formmaker --out <forms-out> --data <installed data folder> [--render <folder>] <form source>...
#include "FormCompiler.h"
#include "FormMaker.h"
#include "KelvoError.h"

#include <QCommandLineParser>
#include <QFont>
#include <QGuiApplication>
#include <cstdio>

// Compiles and makes the kinds one after another. Returns 0 when all are made, 1 when a KelvoError
// stops the run and 2 when the arguments are incomplete.
int main(int argc, char **argv)
{
    // Qt needs the application object before fonts are used, even for painting text into images.
    QGuiApplication app(argc, argv);
    // Both names of the font are mapped, since substitution goes by the family name asked for.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the shipped form kinds from their sources."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder (config/ and data/ below it)."),
                                 QStringLiteral("folder"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("The installed data folder the sample files name their pictures in."),
                                  QStringLiteral("folder"));
    const QCommandLineOption render(QStringLiteral("render"), QStringLiteral("Also render the printed sample pages to PNG here."),
                                    QStringLiteral("folder"));
    parser.addOptions({out, data, render});
    parser.addPositionalArgument(QStringLiteral("sources"), QStringLiteral("Form source files."), QStringLiteral("<source>..."));
    // process() itself ends the program on --help or an unknown option, but it knows no required
    // options, hence the check that follows.
    parser.process(app);
    if (!parser.isSet(out) || !parser.isSet(data) || parser.positionalArguments().isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    FormMaker::Options options;
    options.outDir = parser.value(out);
    options.installedData = parser.value(data);
    // Without --render this is empty, which make() takes as no previews.
    options.renderDir = parser.value(render);
    // Taken once, so all kinds made in this run carry the same stamp.
    options.savedAt = QDateTime::currentDateTime();
    try {
        // Each source is made before the next is compiled, so an error in the third leaves the
        // output of the first two in place and skips the rest.
        for (const QString &source : parser.positionalArguments())
            FormMaker::make(FormCompiler::compile(source), options);
    } catch (const KelvoError &e) {
        std::fprintf(stderr, "kelvo_formmaker: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
