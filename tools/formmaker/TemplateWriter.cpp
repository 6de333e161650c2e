/*
 * Turns a compiled kind into its template XML in one pass over the flat control list. A page entry
 * opens an element that takes in the controls after it until the next page, so list order alone
 * decides which page holds a control. The item lists follow in their own section, and the finished
 * text goes through XmlDocument to reach the disk.
 */
#include "TemplateWriter.h"

#include "XmlDocument.h"

#include <QSet>
#include <QXmlStreamWriter>

namespace {

const QSet<QString> kListTypes = {"listbox", "combobox", "radiogroup"};

// Adds attributes to the element the caller has just started, so it must run before anything else
// is written.
void writeControl(QXmlStreamWriter &w, const FormControl &c)
{
    w.writeAttribute(QStringLiteral("type"), c.type);
    w.writeAttribute(QStringLiteral("name"), c.name);
    w.writeAttribute(QStringLiteral("tag"), QString::number(c.tag));
    w.writeAttribute(QStringLiteral("left"), QString::number(c.rect.left()));
    w.writeAttribute(QStringLiteral("top"), QString::number(c.rect.top()));
    w.writeAttribute(QStringLiteral("width"), QString::number(c.rect.width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(c.rect.height()));
    if (c.type == QLatin1String("page")) {
        w.writeAttribute(QStringLiteral("bg"), c.bg);
        return;
    }
    if (!c.defaultValue.isEmpty())
        w.writeAttribute(QStringLiteral("defaultvalue"), c.defaultValue);
    if (!c.label.isEmpty())
        w.writeAttribute(QStringLiteral("label"), c.label);
    if (!c.prefix.isEmpty())
        w.writeAttribute(QStringLiteral("prefix"), c.prefix);
    if (!c.check.isEmpty())
        w.writeAttribute(QStringLiteral("check"), c.check);
    if (c.required)
        w.writeAttribute(QStringLiteral("required"), QStringLiteral("1"));
    if (kListTypes.contains(c.type)) {
        // The default index of -1 is written out as it stands.
        w.writeAttribute(QStringLiteral("itemindex"), QString::number(c.itemIndex));
        w.writeAttribute(QStringLiteral("items"), c.items);
    }
}

} // namespace

void TemplateWriter::write(const FormKind &kind, const QString &path)
{
    QByteArray utf8;
    QXmlStreamWriter w(&utf8);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("template"));
    w.writeAttribute(QStringLiteral("kind"), kind.menu);
    w.writeStartElement(QStringLiteral("view"));
    bool pageOpen = false;
    for (const FormControl &c : kind.controls) {
        if (c.type == QLatin1String("page")) {
            // Pages are siblings, so the previous one is closed first; the first page has none to
            // close.
            if (pageOpen)
                w.writeEndElement();
            w.writeStartElement(QStringLiteral("page"));
            pageOpen = true;
        } else {
            // An empty element still accepts the attributes written below and needs no end call.
            w.writeEmptyElement(QStringLiteral("control"));
        }
        writeControl(w, c);
    }
    // With no page in the list, an end call here would close the view too early.
    if (pageOpen)
        w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("data"));
    for (const auto &list : kind.lists) {
        w.writeStartElement(QStringLiteral("list"));
        w.writeAttribute(QStringLiteral("type"), list.first);
        for (const QString &item : list.second)
            w.writeTextElement(QStringLiteral("item"), item);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    XmlDocument::parse(utf8, path).save(path);
}
