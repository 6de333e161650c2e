#include "TFieldMap.h"

#include "ElementPath.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "XmlDocument.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("data");

// The XML layer's own rule for element names, so reading and writing agree.
QString nameError(const QStringList &steps)
{
    for (qsizetype i = 1; i < steps.size(); ++i) {
        try {
            XmlDocument::create(steps.at(i));
        } catch (const KelvoError &e) {
            return e.message();
        }
    }
    return QString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TFieldMap::TFieldMap(const QString &iniPath)
    : m_path(QFileInfo(iniPath).absoluteFilePath()), m_ini(m_path)
{
    static QHash<QString, std::shared_ptr<Content>> known;
    const QByteArray bytes = fileBytes(m_path);
    std::shared_ptr<Content> &content = known[m_path];
    if (!content || content->bytes != bytes) {
        content = std::make_shared<Content>();
        content->bytes = bytes;
        for (const QString &key : m_ini.readSection(kSection))
            content->keys.insert(key.trimmed());
    }
    m_content = content;
}

const TFieldMap::Entry &TFieldMap::entry(int tag)
{
    auto it = m_content->entries.find(tag);
    if (it != m_content->entries.end())
        return *it;
    Entry e;
    const QString key = QString::number(tag);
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
        throw KelvoError(QStringLiteral("%1, [%2] %3=%4: %5")
                             .arg(m_path, kSection, QString::number(tag), e.path, e.error));
}
