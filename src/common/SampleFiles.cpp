/*
 * Copies sample files into another folder and corrects the picture path stored in them. copyInto
 * copies everything before calling repoint, because repoint changes a data file only when the
 * picture it names already stands in the same folder. picturePath decides what counts as a data
 * file, and its empty result makes repoint skip the rest.
 */
#include "SampleFiles.h"

#include "AtomicFile.h"
#include "ElementPath.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QStringList PictureSteps = {QStringLiteral("Session"), QStringLiteral("AdvInfo"), QStringLiteral("AdvPic")};

// Pictures and the like are not parsed: a data file is XML from its first byte.
bool looksLikeXml(const QString &path)
{
    // Checked before opening, since opening a pipe could block.
    if (RegularFile::isSpecial(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64).trimmed();
    return head.startsWith('<');
}

bool sameFolder(const QString &a, const QString &b)
{
    // Compares text only: "/a/b/" and "/a/x/../b" both become "/a/b", but links are not resolved.
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

QString SampleFiles::picturePath(const QString &dataFile)
{
    if (!looksLikeXml(dataFile))
        return QString();
    try {
        const XmlDocument document = XmlDocument::load(dataFile);
        if (document.root().name() != PictureSteps.first())
            return QString();
        return ElementPath::GetNodeText(document.root(), PictureSteps);
    } catch (const KelvoError &) {
        return QString();
    }
}

QStringList SampleFiles::repoint(const QString &folder, const QString &fromFolder, const QString &toFolder)
{
    QStringList rewritten;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString picture = picturePath(file.filePath());
        if (picture.isEmpty())
            continue;
        const QFileInfo named(picture);
        // With fromFolder "/opt/data" and toFolder "/home/data", "/opt/data/a.jpg" becomes
        // "/home/data/a.jpg", provided a.jpg is in folder.
        if (!sameFolder(named.path(), fromFolder) || !dir.exists(named.fileName()))
            continue;
        // Unlike in picturePath, errors from here on reach the caller, and files already rewritten
        // stay so.
        XmlDocument document = XmlDocument::load(file.filePath());
        // In the system's own form, as a picture chosen in the form is kept.
        ElementPath::SetNodeText(document.root(), PictureSteps,
                                 QDir::toNativeSeparators(QDir::cleanPath(toFolder) + QLatin1Char('/') + named.fileName()));
        document.save(file.filePath());
        rewritten << file.filePath();
    }
    return rewritten;
}

void SampleFiles::copyInto(const QString &source, const QString &target)
{
    const QDir from(source);
    QDir().mkpath(target);
    const QDir to(target);
    const QStringList names = from.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString copy = to.filePath(name);
        // A file already in the target is not overwritten, though repoint still examines it.
        if (!QFileInfo::exists(copy))
            AtomicFile::tryCopy(from.filePath(name), copy, nullptr, AtomicFile::ownedCopy(from.filePath(name)));
    }
    try {
        repoint(target, source, target);
    } catch (const KelvoError &) {
        // The samples still open; only their picture is missing.
    }
}
