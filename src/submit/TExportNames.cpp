/*
 * Works on strings alone and never looks at the disk. Default names come from the submission
 * copy's path, while the normalising methods tidy what was typed and hand a blank name back
 * unchanged.
 */
#include "TExportNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString separator()
{
    return QString(QDir::separator());
}

} // namespace

QString TExportNames::DefaultDataName(const QString &submitFile)
{
    const QString name = fileName(submitFile);
    return name.left(name.size() - 4) + QStringLiteral(".xml");
}

QString TExportNames::DefaultPictureName(const QString &submitFile)
{
    const QString name = fileName(submitFile);
    return name.left(qMax<qsizetype>(0, name.size() - 8)) + QStringLiteral(".jpg");
}

QString TExportNames::NormaliseDataName(const QString &typed, const QString &submitFile)
{
    const QString text = typed.trimmed();
    QString upper = text.toUpper();
    if (upper.isEmpty())
        return typed;
    const QString xml = submitFile.right(4).toUpper();
    // For a1.dda.xml, 10 characters long, this takes 4 characters from position 2, which gives
    // .dda.
    const QString kind = submitFile.mid(qMax<qsizetype>(0, submitFile.size() - 8), 4).toUpper();
    upper.remove(xml);
    upper.remove(kind);
    // The upper-case text only supplies a length: B2.DDA.XML shrinks to B2, so the first 2
    // characters of the typed text are kept in their own case.
    return text.left(upper.size()) + submitFile.right(8);
}

QString TExportNames::NormalisePictureName(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return typed;
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator or colon belongs to a folder name and must not be cut at.
    const qsizetype folder = qMax(text.lastIndexOf(separator()), text.lastIndexOf(QLatin1Char(':')));
    const QString stem = dot > folder ? text.left(dot) : text;
    return stem + QStringLiteral(".jpg");
}

QString TExportNames::Folder(const QString &typed)
{
    QString folder = typed.trimmed();
    const QString single = separator();
    const QString doubled = single + single;
    // Each pass halves a run of separators, rounding up, so a run of up to 8 ends as one: 8, 4, 2,
    // 1.
    for (int i = 0; i < 3; ++i)
        folder.replace(doubled, single);
    if (!folder.endsWith(single))
        folder += single;
    return folder;
}
