#pragma once
#include <QString>

// The product's title: the main window's caption, the title of every message
// box and question, and the name by which the updater finds the main window.
inline QString productTitle() { return QStringLiteral("Velmarin"); }
