#include "LoadView.h"
#include "PlatformFiles.h"

#include "CertificateTitles.h"
#include "TCertificateTitles.h"
#include "TFormData.h"
#include "TViewBinding.h"
#include "KelvoError.h"
#include "TCreateView.h"
#include "TFieldMap.h"
#include "TViewBounds.h"
#include "TViewStruct.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

QString describe(const XmlElement &element)
{
    const QString name = element.attribute(QStringLiteral("name"));
    QString text = QStringLiteral("<%1>").arg(element.name());
    if (!name.isEmpty())
        text += QStringLiteral("（名称“%1”）").arg(name);
    return text;
}

// Decimal digits with an optional sign, within 32 bits; nothing else.
bool parseInteger(const QString &text, qint32 &value)
{
    // The characters are checked by hand before the conversion: "+7" gives 7, while "", "-" and "
    // 7" are refused. On failure value is left untouched.
    if (text.isEmpty())
        return false;
    int start = (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) ? 1 : 0;
    if (start == text.size())
        return false;
    for (int i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    // 2147483648 fits the 64-bit number but fails here, so the cast below cannot change the value.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

qint32 integerAttribute(const XmlElement &element, const QString &attribute)
{
    if (!element.hasAttribute(attribute))
        throw KelvoError(QStringLiteral("元素 %1 缺少属性“%2”。")
                             .arg(describe(element), attribute));
    const QString text = element.attribute(attribute);
    qint32 value = 0;
    if (!parseInteger(text, value))
        throw KelvoError(QStringLiteral("“%1”不是有效的整数值（元素 %3 的属性“%2”）。")
                             .arg(text, attribute, describe(element)));
    return value;
}

// A fault of a control is named with the template it is in.
template <typename Work>
void inTemplate(const QString &templatePath, Work work)
{
    try {
        work();
    } catch (const KelvoError &e) {
        throw KelvoError(QStringLiteral("视图模板“%1”：%2").arg(PlatformFiles::displayPath(templatePath), e.message()));
    }
}

bool isListKind(const QString &type)
{
    return type == QLatin1String("listbox") || type == QLatin1String("combobox")
        || type == QLatin1String("radiogroup");
}

// The item list named by "items", from the "data" of the template's root,
// three levels above the control (its page, "view", the root).
QStringList itemList(const XmlElement &element, const QString &listName)
{
    XmlElement root = element.parent();
    for (int level = 1; level < 3 && !root.isNull(); ++level)
        root = root.parent();
    if (root.isNull())
        throw KelvoError(QStringLiteral("列表控件 %1 使用项目列表“%2”，但不在任何页面上。")
                             .arg(describe(element), listName));
    QStringList items;
    const XmlElement data = root.firstChild(QStringLiteral("data"));
    if (data.isNull())
        return items;
    for (const XmlElement &list : data.children()) {
        if (list.attribute(QStringLiteral("type")) != listName)
            continue;
        for (const XmlElement &item : list.children())
            items.append(item.text());
        break;
    }
    return items;
}

// A check box of a certificate is known by its name alone; its caption,
// when not blank, is the entry's predefined title.
void noteCertificate(const XmlElement &element, TCertificateTitles &titles)
{
    const QString defaultValue = element.attribute(QStringLiteral("defaultvalue"));
    if (element.attribute(QStringLiteral("name")).toUpper().contains(QLatin1String("CB_OWNER_UR"))
        && !isBlank(defaultValue))
        titles.addPredefined(defaultValue);
}

void addControl(const XmlElement &element, QList<TViewStruct> &records, TCertificateTitles &titles)
{
    TViewBounds::CheckCount(int(records.size()) + 1);
    TViewStruct record;
    ReadViewStruct(element, record);
    noteCertificate(element, titles);
    records.append(record);
}

// The control records of a template, two levels deep, and its certificate titles.
QList<TViewStruct> readControls(const XmlDocument &document, TCertificateTitles &titles)
{
    QList<TViewStruct> records;
    const XmlElement view = document.root().firstChild(QStringLiteral("view"));
    if (view.isNull())
        return records;
    for (const XmlElement &element : view.children()) {
        addControl(element, records, titles);
        for (const XmlElement &child : element.children())
            addControl(child, records, titles);
    }
    return records;
}

QList<int> tagsOf(const QList<TViewStruct> &records)
{
    QList<int> tags;
    tags.reserve(records.size());
    for (const TViewStruct &record : records)
        tags.append(record.Tag);
    return tags;
}

} // namespace

void ReadViewStruct(const XmlElement &element, TViewStruct &record)
{
    record = TViewStruct();
    record.Type = element.attribute(QStringLiteral("type"));
    record.Name = element.attribute(QStringLiteral("name"));
    record.Tag = integerAttribute(element, QStringLiteral("tag"));
    record.Left = integerAttribute(element, QStringLiteral("left"));
    record.Top = integerAttribute(element, QStringLiteral("top"));
    record.Width = integerAttribute(element, QStringLiteral("width"));
    record.Height = integerAttribute(element, QStringLiteral("height"));
    TViewBounds::Check(record, describe(element));

    const QString defaultValue = element.attribute(QStringLiteral("defaultvalue"));
    if (record.Type == QLatin1String("page")) {
        record.Bg = element.attribute(QStringLiteral("bg"));
    } else {
        record.DefaultValue = defaultValue;
        record.Label = element.attribute(QStringLiteral("label")).trimmed();
        const QString required = element.attribute(QStringLiteral("required")).trimmed();
        record.Required = required == QLatin1String("1") || required.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    if (record.Type == QLatin1String("edit") || record.Type == QLatin1String("combobox"))
        record.Check = element.attribute(QStringLiteral("check"));
    if (record.Type == QLatin1String("edit"))
        record.Prefix = element.attribute(QStringLiteral("prefix"));
    if (isListKind(record.Type)) {
        record.ItemIndex = integerAttribute(element, QStringLiteral("itemindex"));
        const QString listName = element.attribute(QStringLiteral("items"));
        if (!listName.isEmpty())
            record.Items = itemList(element, listName);
    }
}

namespace {

// A view that fails to build is no view: the panel's data stay those of the
// last view that was built.
void buildView(const QString &templatePath, QWidget *panel, TViewHost *host, TViewBinding *binding)
{
    const XmlDocument document = XmlDocument::load(templatePath);
    TCertificateTitles titles;
    TCreateView builder(panel, host);
    builder.setFolder(QDir(QFileInfo(templatePath).absolutePath()).path() + QLatin1Char('/'));
    inTemplate(templatePath, [&] {
        for (const TViewStruct &record : readControls(document, titles))
            builder.AddView(record);
    });
    // A map whose fields nest would save files that never open again.
    TFieldMap(builder.Folder() + QStringLiteral("dataprint.ini")).checkNesting(tagsOf(builder.Views()));
    // The new controls' values are taken in once they all stand.
    binding->setPaused(true);
    try {
        inTemplate(templatePath, [&] { builder.Build(); });
    } catch (...) {
        binding->setPaused(false);
        throw;
    }
    binding->setPaused(false);
    binding->data().setCertificates(titles);
    binding->readView();
}

} // namespace

void LoadView(const QString &templatePath, QWidget *panel, TViewHost *host)
{
    buildView(templatePath, panel, host, TViewBinding::forPanel(panel));
}

void LoadView(const QString &templatePath, QWidget *panel, const std::shared_ptr<TFormData> &data,
              TViewHost *host)
{
    TViewBinding *binding = TViewBinding::forPanel(panel);
    const std::shared_ptr<TFormData> before = binding->sharedData();
    binding->setData(data);
    try {
        buildView(templatePath, panel, host, binding);
    } catch (...) {
        binding->setData(before);
        throw;
    }
}

void LoadFormData(const QString &templatePath, TFormData &data)
{
    const XmlDocument document = XmlDocument::load(templatePath);
    TCertificateTitles titles;
    QList<TViewStruct> records;
    inTemplate(templatePath, [&] { records = readControls(document, titles); });
    TFormData fields;
    for (const TViewStruct &record : records) {
        if (TCreateView::MakesControl(record.Type))
            fields.addField(record.Tag);
    }
    fields.setCertificates(titles);
    data = fields;
}

QList<TViewStruct> ReadTemplateControls(const QString &templatePath)
{
    const XmlDocument document = XmlDocument::load(templatePath);
    TCertificateTitles titles;
    QList<TViewStruct> records;
    inTemplate(templatePath, [&] { records = readControls(document, titles); });
    return records;
}
