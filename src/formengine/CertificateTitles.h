#pragma once
#include <QString>
#include <QStringList>

// The certificate title state of the most recently built view: the captions of
// its certificate check boxes, the extra titles handed out while a submission
// copy is loaded, and how many entries are taken so far.
extern QStringList PredefinedTitles;
extern QStringList AssignedTitles;
extern int TitleCount;

// Trims what the platform's trim removes: control characters and spaces at
// both ends (an ideographic space stays).
QString trimSpaces(const QString &text);
bool isBlank(const QString &text);
