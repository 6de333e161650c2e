#pragma once
#include <QString>

class QWidget;

// The fixed text an edit's stored value begins with ("YP-" before an
// application number). The view shows it beside the edit; the user types
// only what follows, and the data file stores prefix + typed text.
void setFieldPrefix(QWidget *edit, const QString &prefix);
// Empty for a control without one.
QString fieldPrefix(const QWidget *edit);
// A stored value as the edit shows it: without the prefix where it begins
// with it (a file written elsewhere may hold anything, which then shows as
// it stands and is saved with the prefix before it).
QString withoutFieldPrefix(const QString &prefix, const QString &value);
