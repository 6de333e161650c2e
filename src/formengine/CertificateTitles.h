#pragma once
#include <QString>

// Trims what the platform's trim removes: control characters and spaces at
// both ends (an ideographic space stays).
QString trimSpaces(const QString &text);
bool isBlank(const QString &text);
