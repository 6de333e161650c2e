#include "DataFile.h"

#include "CertificateTitles.h"
#include "ControlTag.h"
#include "DateText.h"
#include "Dialogs.h"
#include "ElementPath.h"
#include "FieldPrefix.h"
#include "KelvoError.h"
#include "TComboBox.h"
#include "TDatePicker.h"
#include "TFieldMap.h"
#include "TFrameSelPic.h"
#include "TMemo.h"
#include "TRadioGroup.h"
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>

#include <optional>

namespace {

// The view's controls, once per operation: in creation order and by number.
struct ControlIndex {
    explicit ControlIndex(const QWidget *panel) : controls(viewControls(panel))
    {
        tags.reserve(controls.size());
        for (QWidget *control : controls) {
            const int tag = controlTag(control);
            tags.append(tag);
            byTag[tag].append(control);
        }
    }
    QList<QWidget *> controls;
    QList<int> tags;
    QHash<int, QList<QWidget *>> byTag;
};

// An element that cannot be read or written is named with its data file.
KelvoError inDataFile(const QString &fileName, const KelvoError &error)
{
    return KelvoError(QStringLiteral("数据文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), error.message()));
}

// Visits, in creation order, the view's data fields that the field map
// stores: numbers above 100 with a non-empty element path.
template <typename Visit>
void forEachMappedField(const ControlIndex &index, TFieldMap &map, Visit visit)
{
    for (int i = 0; i < index.controls.size(); ++i) {
        const int tag = index.tags.at(i);
        if (tag <= 100)
            continue;
        const QStringList &steps = map.steps(tag);
        if (!steps.isEmpty())
            visit(i, tag, steps);
    }
}

// One repaint for the whole view instead of one per control.
class UpdatesPaused {
public:
    explicit UpdatesPaused(QWidget *panel) : m_panel(panel), m_enabled(panel->updatesEnabled())
    {
        m_panel->setUpdatesEnabled(false);
    }
    ~UpdatesPaused() { m_panel->setUpdatesEnabled(m_enabled); }
    UpdatesPaused(const UpdatesPaused &) = delete;
    UpdatesPaused &operator=(const UpdatesPaused &) = delete;

private:
    QWidget *m_panel;
    bool m_enabled;
};

QString selectedListText(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// What one control gives its field; nothing for an unchecked check box, which
// leaves the value the earlier controls gave.
std::optional<QString> contribution(const QWidget *control)
{
    if (auto *frame = qobject_cast<const TFrameSelPic *>(control))
        return frame->picturePath();
    if (auto *picker = qobject_cast<const TDatePicker *>(control))
        return picker->valueText();
    if (auto *memo = qobject_cast<const TMemo *>(control))
        return memo->valueText();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return fieldPrefix(edit) + edit->text();
    if (auto *combo = qobject_cast<const TComboBox *>(control))
        return combo->valueText();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *box = qobject_cast<const QCheckBox *>(control)) {
        if (box->isChecked())
            return box->text();
        return std::nullopt;
    }
    if (auto *list = qobject_cast<const QListWidget *>(control))
        return selectedListText(list);
    if (auto *group = qobject_cast<const TRadioGroup *>(control))
        return group->selectedText();
    return QString();
}

QString fieldValue(const QList<QWidget *> &controls)
{
    QString value;
    for (const QWidget *control : controls) {
        if (std::optional<QString> given = contribution(control))
            value = *given;
    }
    return value;
}

void setListValue(QListWidget *list, const QString &value)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == value) {
            list->setCurrentRow(i);
            return;
        }
    }
}

bool isCertificatePath(const QString &path)
{
    return path.toUpper().indexOf(QLatin1String("_FILE"), 1) >= 1;
}

bool isSubmissionCopy(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toUpper() == QLatin1String("XML");
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The entry number a certificate path ends with: two digits, or one.
int entryNumber(const QString &path)
{
    const int n = int(path.size());
    if (n >= 2 && isAsciiDigit(path.at(n - 2)) && isAsciiDigit(path.at(n - 1)))
        return path.right(2).toInt();
    if (n >= 1 && isAsciiDigit(path.at(n - 1)))
        return path.at(n - 1).digitValue();
    return 0;
}

int indexIgnoringCase(const QStringList &list, const QString &text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString saveStamp()
{
    return QString::fromLatin1(TextCodec::encode(SaveStampText()).toBase64());
}

void rebuildDocInfo(const QString &copy)
{
    XmlDocument document = XmlDocument::load(copy);
    XmlElement root = document.root();
    XmlElement docInfo = root.firstChild(QStringLiteral("DocInfo"));
    QStringList titles;
    if (!docInfo.isNull()) {
        for (const XmlElement &entry : docInfo.children()) {
            const QString text = entry.text();
            if (!isBlank(text))
                titles.append(text);
        }
        docInfo.remove();
    }
    XmlElement rows = root.appendChild(QStringLiteral("DocInfo"));
    for (int i = 0; i < titles.size(); ++i) {
        rows.appendChild(QStringLiteral("Row")).setText(QString::number(i + 1));
        rows.appendChild(QStringLiteral("CertificateTitle")).setText(titles.at(i));
    }
    document.save(copy);
}

} // namespace

QString SaveStampText()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString digits;
    for (int i = 0; i < 6; ++i)
        digits += QChar(QLatin1Char('0').unicode() + QRandomGenerator::global()->bounded(9));
    return DateText::toText(now.date()) + QLatin1Char(' ') + DateText::longTimeText(now.time())
        + QStringLiteral(" [") + digits + QLatin1Char(']');
}

void WriteDataFile(const QString &iniPath, const QString &fileName, QWidget *panel)
{
    XmlDocument document = XmlDocument::create(QStringLiteral("Session"));
    XmlElement root = document.root();
    TFieldMap map(iniPath);
    const ControlIndex index(panel);
    QHash<int, QString> values;
    forEachMappedField(index, map, [&](int, int tag, const QStringList &steps) {
        auto value = values.constFind(tag);
        if (value == values.constEnd())
            value = values.insert(tag, fieldValue(index.byTag.value(tag)));
        try {
            ElementPath::SetNodeText(root, steps, *value);
        } catch (const KelvoError &e) {
            throw inDataFile(fileName, e);
        }
    });
    root.appendChild(QStringLiteral("CheckDigit")).setText(saveStamp());
    document.save(fileName);
}

void ReadDataFile(const QString &iniPath, const QString &fileName, QWidget *panel)
{
    const XmlDocument document = XmlDocument::load(fileName);
    const XmlElement root = document.root();
    TFieldMap map(iniPath);
    const bool copy = isSubmissionCopy(fileName);
    const XmlElement docInfo = root.firstChild(QStringLiteral("DocInfo"));
    const ControlIndex index(panel);

    struct Pending {
        QWidget *control;
        QString value;
    };
    QList<Pending> pending;
    pending.reserve(index.controls.size());
    const QStringList assignedBefore = AssignedTitles;
    const int countBefore = TitleCount;
    try {
        forEachMappedField(index, map, [&](int i, int tag, const QStringList &steps) {
            map.checkElementNames(tag);
            QString value;
            try {
                value = ElementPath::GetNodeText(root, steps);
            } catch (const KelvoError &e) {
                throw inDataFile(fileName, e);
            }
            if (value.isEmpty() && copy) {
                const QString path = map.path(tag);
                if (isCertificatePath(path))
                    value = FindCertificateTitle(docInfo, path);
            }
            pending.append({index.controls.at(i), value});
        });
    } catch (...) {
        AssignedTitles = assignedBefore;
        TitleCount = countBefore;
        throw;
    }
    const UpdatesPaused paused(panel);
    for (const Pending &p : pending)
        SetControlValue(p.control, p.value);
}

QString GetControlValue(QWidget *panel, int tag)
{
    QList<QWidget *> carriers;
    for (QWidget *control : viewControls(panel)) {
        if (controlTag(control) == tag)
            carriers.append(control);
    }
    return fieldValue(carriers);
}

void SetControlValue(QWidget *control, const QString &value)
{
    if (auto *frame = qobject_cast<TFrameSelPic *>(control))
        frame->setPicturePath(value);
    else if (auto *picker = qobject_cast<TDatePicker *>(control))
        picker->setValueText(value);
    else if (auto *memo = qobject_cast<TMemo *>(control))
        memo->setValueText(value);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(withoutFieldPrefix(fieldPrefix(edit), value));
    else if (auto *combo = qobject_cast<TComboBox *>(control))
        combo->setValueText(value);
    else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        if (value == box->text())
            box->setChecked(true);
    } else if (auto *list = qobject_cast<QListWidget *>(control))
        setListValue(list, value);
    else if (auto *group = qobject_cast<TRadioGroup *>(control)) {
        const int index = int(group->items().indexOf(value));
        if (index >= 0)
            group->setItemIndex(index);
    }
}

QString FindCertificateTitle(const XmlElement &docInfo, const QString &path)
{
    if (docInfo.isNull())
        return QString();
    const int n = entryNumber(path);
    const QList<XmlElement> children = docInfo.children();
    for (int i = 1; i < children.size(); i += 2) {
        const QString title = children.at(i).text();
        const int predefined = indexIgnoringCase(PredefinedTitles, title);
        if (predefined >= 0) {
            if (predefined + 1 == n)
                return title;
            continue;
        }
        if (TitleCount < n && indexIgnoringCase(AssignedTitles, title) < 0) {
            AssignedTitles.append(title);
            ++TitleCount;
            return title;
        }
    }
    return QString();
}

QString GetPictureFile(const QString &dataFile)
{
    if (!QFileInfo::exists(dataFile)) {
        Dialogs::message(dataFile + QStringLiteral("\r\n文件不存在！"));
        return QString();
    }
    const XmlDocument document = XmlDocument::load(dataFile);
    try {
        return ElementPath::GetNodeText(
            document.root(), {QStringLiteral("Session"), QStringLiteral("AdvInfo"), QStringLiteral("AdvPic")});
    } catch (const KelvoError &) {
        return QString();
    }
}

QString MakeSubmitCopy(const QString &dataFile)
{
    const QString copy = dataFile + QStringLiteral(".xml");
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        return QString();
    if (!QFile::copy(dataFile, copy))
        return QString();
    try {
        rebuildDocInfo(copy);
    } catch (const KelvoError &) {
        Dialogs::message(QStringLiteral("文件数据不合法，请检查输入数据是否正确！"));
        QFile::remove(copy);
        return QString();
    }
    return copy;
}
