#pragma once
#include "DataFileKind.h"
#include "TFormCheck.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class TFormData;

// The whole-form check of the configured kinds: each kind's template read
// once, its rules, required fields and picture, and the print's continuation
// sheets as information. Works on a document's data or on a data file as it
// is on disk; no window takes part.
class TWholeFormCheck {
public:
    explicit TWholeFormCheck(const QList<DataFileKind> &kinds);
    ~TWholeFormCheck();

    QList<TFormProblem> checkData(int kind, const TFormData &data);
    // A data file of one of the kinds, read through its field map. Throws
    // KelvoError when the file cannot be read.
    QList<TFormProblem> checkFile(const QString &path);

    // The kind's check; null for a kind number out of range. Throws
    // KelvoError when its template cannot be read.
    const TFormCheck *check(int kind);

    // "数据中有 N 处问题，仍要继续吗？"
    static QString continueQuestion(int errors);

private:
    const QList<DataFileKind> &m_kinds;
    QHash<int, std::shared_ptr<TFormCheck>> m_checks;
};
