#pragma once
#include <QString>
#include <QTranslator>

#include <functional>

// What every program sets up once its QApplication stands, kept for as long
// as the program runs: the application icon, the Song face for 宋体, Qt's own
// Chinese (its file and printer dialogs), the dialog seam (a script named in
// the environment) and the title of the error guard's messages.
class ProgramStart {
public:
    // The face that stands for 宋体 (SimSun).
    static QString songFace();

    // An empty title keeps the error guard's default, the application's title.
    explicit ProgramStart(const QString &errorTitle = QString());
    ProgramStart(const ProgramStart &) = delete;
    ProgramStart &operator=(const ProgramStart &) = delete;

    // Runs the program's start and message loop and returns its exit code. An
    // error escaping them is said on stderr and through the dialog seam, and
    // the program ends with 1: a program that does not come up says why.
    static int guarded(const std::function<int()> &run);

private:
    QTranslator m_qtTranslator;
};
