#pragma once
#include "TOptionFieldCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// The applicant's standing details in section "information" of config.ini.
// Mapping keys with fixed names hold the field numbers of the view controls
// that carry each detail; the details themselves are stored under those
// numbers. A missing mapping key reads as "null", so every unmapped detail
// shares that one key.
class TApplicantInfo {
public:
    static const QString Section;      // "information"
    static const QString Unmapped;     // "null"

    enum class Page { Owner, Unit };

    // One detail of the options dialog.
    struct Field {
        const char *control;           // the dialog's edit, e.g. "LWOwnerName"
        Page page;
        QString label;                 // e.g. "广告主:"
        QStringList mappingKeys;       // the first names the shown value; all are written
        TOptionFieldCheck::Kind check = TOptionFieldCheck::Kind::None;   // on leaving the field
    };

    // The fifteen details in the order of the dialog's pages.
    static const QList<Field> &Fields();

    // The value key a mapping key names: its value, or "null" when it is
    // missing or blank.
    static QString ValueKey(const IniFile &config, const QString &mappingKey);
    // The detail as stored under the first mapping key's value key.
    static QString Read(const IniFile &config, const Field &field);
    // Writes the texts (one per field of Fields(), untrimmed) under every
    // value key of each field, in order. A write that fails ends the writing;
    // returns false then.
    static bool WriteAll(IniFile &config, const QStringList &texts);
};
