/*
 * Looks up which XML element path belongs to a field number and checks that the paths can be
 * written and read back. The constructor compares the file's bytes with those of the last use and
 * keeps or replaces the shared content. All lookups then go through entry, which resolves a number
 * once and remembers the result, error text included. The two checks turn such results into
 * exceptions that name the file, the key and the path.
 */
#include "TFieldMap.h"

#include "ElementPath.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "XmlDocument.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("data");

// The XML layer's own rule for element names, so reading and writing agree.
QString nameError(const QStringList &steps)
{
    for (qsizetype i = 1; i < steps.size(); ++i) {
        try {
            // The document is created only for the exception a bad name raises and is dropped at
            // once. The first bad step ends the search.
            XmlDocument::create(steps.at(i));
        } catch (const KelvoError &e) {
            return e.message();
        }
    }
    return QString();
}

QByteArray fileBytes(const QString &path)
{
    QByteArray bytes;
    RegularFile::read(path, &bytes);
    return bytes;
}

} // namespace

TFieldMap::TFieldMap(const QString &iniPath)
    : m_path(QFileInfo(iniPath).absoluteFilePath()), m_ini(m_path)
{
    // Shared by all maps in the process and keyed by absolute path, so a later object for the same
    // file finds the earlier lookups.
    static QHash<QString, std::shared_ptr<Content>> known;
    const QByteArray bytes = fileBytes(m_path);
    std::shared_ptr<Content> &content = known[m_path];
    // Changed bytes get a new Content instead of clearing the old one, since another map may still
    // hold the old one through its shared pointer.
    if (!content || content->bytes != bytes) {
        content = std::make_shared<Content>();
        content->bytes = bytes;
        for (const QString &key : m_ini.readSection(kSection))
            content->keys.insert(key.trimmed());
    }
    m_content = content;
}

// The reference points into the hash, and a later lookup may insert and move entries, so use it
// before asking for another number.
const TFieldMap::Entry &TFieldMap::entry(int tag)
{
    auto it = m_content->entries.find(tag);
    if (it != m_content->entries.end())
        return *it;
    Entry e;
    const QString key = QString::number(tag);
    // Number 100 gets an empty entry, while 101 is looked up. Misses are stored as well and cost
    // no second search.
    if (tag > 100 && m_content->keys.contains(key)) {
        e.path = m_ini.readString(kSection, key);
        e.steps = ElementPath::SplitPath(e.path);
        e.error = nameError(e.steps);
    }
    return *m_content->entries.insert(tag, e);
}

const QStringList &TFieldMap::steps(int tag)
{
    return entry(tag).steps;
}

QString TFieldMap::path(int tag)
{
    return entry(tag).path;
}

void TFieldMap::checkElementNames(int tag)
{
    const Entry &e = entry(tag);
    if (!e.error.isEmpty())
        throw KelvoError(QStringLiteral("%1：[%2] %3=%4：%5")
                             .arg(m_path, kSection, QString::number(tag), e.path, e.error));
}

void TFieldMap::checkNesting(const QList<int> &tags)
{
    // Sorted by their steps below the root, a path that another extends is
    // followed by one that extends it.
    const QChar separator(0x1f);
    // The separator sorts below letters and digits, so the steps A, X are followed directly by A,
    // X, Y and only then by A, X1.
    QList<std::pair<QString, int>> walks;
    for (int tag : tags) {
        const QStringList &s = steps(tag);
        if (!s.isEmpty())
            walks.append({s.mid(1).join(separator), tag});
    }
    std::sort(walks.begin(), walks.end());
    for (qsizetype i = 0; i < walks.size(); ++i) {
        const auto &[walk, tag] = walks.at(i);
        // A path of the root step alone leaves an empty walk. It is always refused, because the
        // root holds elements; the message names CheckDigit when no other field lies below it.
        const bool root = walk.isEmpty();
        const auto *next = i + 1 < walks.size() ? &walks.at(i + 1) : nullptr;
        // The added separator keeps X from matching XY. Two fields with the same path do not count
        // as nested; of such equals, the last one is compared with the longer path.
        const bool holdsNext = next && next->first != walk
            && (root || next->first.startsWith(walk + separator));
        if (!root && !holdsNext)
            continue;
        const QString inner = next && holdsNext
            ? QStringLiteral("%1=%2").arg(next->second).arg(path(next->second))
            : QStringLiteral("CheckDigit");
        throw KelvoError(QStringLiteral("%1：[%2] %3=%4 含有 %5 的元素；一个元素只能含文本或只含下级元素，"
                                        "这样保存的数据文件将无法再次打开。")
                             .arg(m_path, kSection, QString::number(tag), path(tag), inner));
    }
}
