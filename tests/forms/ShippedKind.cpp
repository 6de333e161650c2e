/*
 * Resolves the paths of one form kind below the forms output folder and parses its files on
 * demand. The constructor stores two names and opens nothing; controls() and list() load the
 * template, dataMap() and printMap() the ini file, anew on each call. A caller that loops should
 * therefore keep the result.
 */
#include "ShippedKind.h"

#include "IniFile.h"
#include "XmlDocument.h"

QString ShippedKind::formsOut()
{
    return QStringLiteral(KELVO_FORMS_OUT);
}

ShippedKind::ShippedKind(const QString &folder, const QString &templateName) : m_folder(folder), m_template(templateName) {}

QString ShippedKind::templatePath() const
{
    return formsOut() + QStringLiteral("/config/") + m_folder + QLatin1Char('/') + m_template;
}

QString ShippedKind::iniPath() const
{
    return formsOut() + QStringLiteral("/config/") + m_folder + QStringLiteral("/dataprint.ini");
}

QString ShippedKind::reportPath() const
{
    return formsOut() + QStringLiteral("/config/") + m_folder + QStringLiteral("/rave.rav");
}

QList<ShippedKind::Control> ShippedKind::controls() const
{
    QList<Control> out;
    const XmlDocument doc = XmlDocument::load(templatePath());
    const auto read = [&out](const XmlElement &e) {
        // A tag text that is not a number becomes 0.
        out.append({e.attribute(QStringLiteral("type")), e.attribute(QStringLiteral("name")),
                    e.attribute(QStringLiteral("tag")).toInt(), e.attribute(QStringLiteral("defaultvalue")),
                    e.attribute(QStringLiteral("check")), e.attribute(QStringLiteral("items")),
                    e.attribute(QStringLiteral("label"))});
    };
    // A page's own record goes in ahead of its children's; elements nested deeper are not visited.
    for (const XmlElement &page : doc.root().firstChild(QStringLiteral("view")).children()) {
        read(page);
        for (const XmlElement &c : page.children())
            read(c);
    }
    return out;
}

QMap<int, QString> ShippedKind::dataMap() const
{
    QMap<int, QString> map;
    const IniFile ini(iniPath());
    // A key that is not a number lands on 0, and a repeated number replaces the earlier entry.
    for (const QString &key : ini.readSection(QStringLiteral("data")))
        map.insert(key.toInt(), ini.readString(QStringLiteral("data"), key));
    return map;
}

QList<QPair<QString, QString>> ShippedKind::printMap() const
{
    // A list, unlike a QMap, keeps the order in which readSection gives the keys.
    QList<QPair<QString, QString>> map;
    const IniFile ini(iniPath());
    for (const QString &key : ini.readSection(QStringLiteral("print")))
        map.append({key, ini.readString(QStringLiteral("print"), key)});
    return map;
}

QStringList ShippedKind::list(const QString &type) const
{
    QStringList items;
    const XmlDocument doc = XmlDocument::load(templatePath());
    // If several lists have the wanted type, their items are joined in template order.
    for (const XmlElement &l : doc.root().firstChild(QStringLiteral("data")).children()) {
        if (l.attribute(QStringLiteral("type")) == type) {
            for (const XmlElement &i : l.children())
                items << i.text();
        }
    }
    return items;
}
