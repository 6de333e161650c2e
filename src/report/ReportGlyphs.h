#pragma once
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ReportProject;

// Characters of a report's fields that no face of the system can draw: on
// paper they would be blanks or boxes, without a word.
class ReportGlyphs {
public:
    struct Missing {
        QString field;       // the field's name for the user
        QString character;   // one character, surrogate pairs whole
    };

    // Every field of the project with its value (a parameter by its name),
    // in page order; each character once per field.
    static QList<Missing> missing(const ReportProject &project, const std::function<QString(const QString &)> &value);

    // True when the font, or a face the text falls back to, draws ucs4.
    static bool drawable(const QFont &font, char32_t ucs4);
    // The characters of text that font cannot draw, each once.
    static QStringList undrawable(const QString &text, const QFont &font);
    // "“😀”（U+1F600）"
    static QString describe(const QString &character);
};
