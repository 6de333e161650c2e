#pragma once
#include <QString>

class QWidget;

// Builds the view of a template into a document window's content panel.
// Throws KelvoError with the parser's or the conversion's text.
void LoadView(const QString &templatePath, QWidget *panel);
