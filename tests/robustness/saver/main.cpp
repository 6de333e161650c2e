// Saves one file over and over, as fast as it can, until it is killed; the
// crash-safety test kills it at random moments.
//   robustness_saver data <kind folder> <template> <data file>
//       the kind's view, filled with one of two large contents in turn, saved
//       through the kind's field map
//   robustness_saver ini <file>
//       every key of one of two generations of settings written in turn
// After each complete save it prints "saved <generation>".
#include "DataFile.h"
#include "TViewBinding.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "LoadView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdio>

namespace {

// The text of generation g: large, and different in every part from the other's.
QString generationText(int g, int repeat)
{
    return QStringLiteral("第%1代广告内容 generation %1 ").arg(g).repeated(repeat);
}

void fillView(QWidget *panel, int g)
{
    for (QLineEdit *edit : panel->findChildren<QLineEdit *>()) {
        if (edit->maxLength() > 0 && edit->isEnabled() && !edit->isReadOnly())
            edit->setText(QStringLiteral("%1").arg(g).repeated(qMin(8, edit->maxLength())));
    }
    for (QPlainTextEdit *memo : panel->findChildren<QPlainTextEdit *>())
        memo->setPlainText(generationText(g, 4000));
}

void said(int g)
{
    std::printf("saved %d\n", g);
    std::fflush(stdout);
}

int saveData(const QString &kindFolder, const QString &templateName, const QString &file)
{
    QWidget panel;
    LoadView(kindFolder + QLatin1Char('/') + templateName, &panel);
    const QString ini = kindFolder + QStringLiteral("/dataprint.ini");
    for (int i = 0;; ++i) {
        const int g = i % 2;
        fillView(&panel, g);
        TViewBinding::forPanel(&panel)->saveTo(ini, file);
        said(g);
    }
}

int saveIni(const QString &file)
{
    IniFile ini(file);
    for (int i = 0;; ++i) {
        const int g = i % 2;
        for (int k = 0; k < 10; ++k)
            ini.writeString(QStringLiteral("recentfile"), QStringLiteral("recent%1").arg(k),
                            QStringLiteral("/数据/%1/").arg(g) + generationText(g, 40));
        ini.writeString(QStringLiteral("appcfg"), QStringLiteral("generation"), QString::number(g));
        said(g);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args.at(1) == QLatin1String("data"))
            return saveData(args.at(2), args.at(3), args.at(4));
        if (args.size() == 3 && args.at(1) == QLatin1String("ini"))
            return saveIni(args.at(2));
    } catch (const KelvoError &e) {
        std::fprintf(stderr, "robustness_saver: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: robustness_saver data <kind folder> <template> <file> | ini <file>\n");
    return 2;
}
