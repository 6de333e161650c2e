/*
 * Turns the XML report file into a ReportProject and back. Reading checks the document element,
 * then takes the pages in document order; an ElementReader wraps each element, checks its
 * attributes and builds the ReportItem, and the first value that breaks the format ends the load
 * with an exception naming page and element. Writing streams the project as XML into memory and
 * parses that into an XmlDocument, which gives either the bytes or the saved file. The two
 * directions share the format's defaults: what the writer leaves out, the reader must fill in with
 * the same value.
 */
#include "ReportProjectFile.h"
#include "PlatformFiles.h"

#include "KelvoError.h"
#include "ReportProject.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

// Reads the attributes of one element, keeping the path and page so that each error can say where
// it arose. The methods return only checked values; whatever is wrong goes to fail().
class ElementReader {
public:
    ElementReader(const QString &path, int page, const XmlElement &element)
        : m_path(path), m_page(page), m_element(element)
    {
    }

    // Throws in every case, which lets the checks below go on without a return after it. The page
    // index counts from 0, the message from 1.
    [[noreturn]] void fail(const QString &what) const
    {
        throw KelvoError(QStringLiteral("报表工程文件 %1 格式错误：第 %2 页的 <%3> %4")
                             .arg(PlatformFiles::displayPath(m_path))
                             .arg(m_page + 1)
                             .arg(m_element.name(), what));
    }

    // Every number of the file lies within these bounds: far beyond any
    // page, and small enough that nothing computed from it overflows or
    // makes fitting a box take long.
    static constexpr qreal kLimit = 100000;
    // Also the upper bound of pen widths in line() and rect().
    static constexpr qreal kMaxFontSize = 1000;

    // An absent attribute gives the default, which is not checked against the range, or fails when
    // required. An attribute that is present but blank fails as not a number, even where a default
    // exists.
    qreal number(const QString &name, qreal defaultValue, bool required, qreal low = -kLimit,
                 qreal high = kLimit) const
    {
        if (!m_element.hasAttribute(name)) {
            if (required)
                fail(QStringLiteral("缺少属性 \"%1\"").arg(name));
            return defaultValue;
        }
        const QString raw = m_element.attribute(name);
        bool ok = false;
        const qreal v = raw.trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(v))
            fail(QStringLiteral("的属性 \"%1\" 不是数字：%2").arg(name, raw));
        if (v < low || v > high)
            fail(QStringLiteral("的属性 \"%1\" 超出范围（%2 到 %3）：%4")
                     .arg(name, QString::number(low), QString::number(high), raw));
        return v;
    }

    // The range is checked before rounding: "12.5" gives 13, while "0.6" fails although it would
    // round to 1.
    int fontSize(const QString &name, int defaultValue) const
    {
        return qRound(number(name, defaultValue, false, 1, kMaxFontSize));
    }

    bool flag(const QString &name, bool defaultValue) const
    {
        if (!m_element.hasAttribute(name))
            return defaultValue;
        const QString v = m_element.attribute(name).trimmed();
        if (v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Anything else is an error rather than the default, a blank value included.
        fail(QStringLiteral("的属性 \"%1\" 应为 1 或 0：%2").arg(name, v));
    }

    // All four attributes are required, so the zeros passed as defaults are never used. Position
    // may be negative; width and height may be fractions but must be above 0.
    QRectF box() const
    {
        const QRectF r(number(QStringLiteral("x"), 0, true), number(QStringLiteral("y"), 0, true),
                       number(QStringLiteral("w"), 0, true), number(QStringLiteral("h"), 0, true));
        if (r.width() <= 0 || r.height() <= 0)
            fail(QStringLiteral("的宽度和高度必须大于 0"));
        return r;
    }

    // Gives exactly one horizontal and one vertical flag, which writeFont() later tells apart. A
    // blank attribute counts as absent, and unlike in flag() the words must match in case.
    Qt::Alignment alignment() const
    {
        Qt::Alignment a;
        const QString h = m_element.attribute(QStringLiteral("align")).trimmed();
        if (h.isEmpty() || h == QLatin1String("left"))
            a |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            a |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            a |= Qt::AlignRight;
        else
            fail(QStringLiteral("的属性 \"align\" 无效：%1").arg(h));
        const QString v = m_element.attribute(QStringLiteral("valign")).trimmed();
        if (v.isEmpty() || v == QLatin1String("middle"))
            a |= Qt::AlignVCenter;
        else if (v == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (v == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(QStringLiteral("的属性 \"valign\" 无效：%1").arg(v));
        return a;
    }

    // Font family and size keep the item's own values when their attributes are absent; bold,
    // alignment and wrap are set in either case.
    void readFont(ReportItem &item) const
    {
        if (m_element.hasAttribute(QStringLiteral("font")))
            item.fontFamily = m_element.attribute(QStringLiteral("font"));
        item.fontSize = fontSize(QStringLiteral("size"), item.fontSize);
        item.bold = flag(QStringLiteral("bold"), false);
        item.align = alignment();
        item.wrap = flag(QStringLiteral("wrap"), false);
    }

    QString param() const
    {
        const QString p = m_element.attribute(QStringLiteral("param")).trimmed();
        if (p.isEmpty())
            fail(QStringLiteral("缺少属性 \"param\""));
        return p;
    }

    ReportItem line() const
    {
        ReportItem i = ReportItem::makeLine(number(QStringLiteral("x1"), 0, true), number(QStringLiteral("y1"), 0, true),
                                            number(QStringLiteral("x2"), 0, true), number(QStringLiteral("y2"), 0, true),
                                            number(QStringLiteral("width"), 1, false, 0, kMaxFontSize));
        // An absent or "solid" style leaves the line as makeLine() built it.
        const QString style = m_element.attribute(QStringLiteral("style")).trimmed();
        if (style == QLatin1String("dash"))
            i.lineStyle = ReportItem::LineStyle::Dash;
        else if (style == QLatin1String("dot"))
            i.lineStyle = ReportItem::LineStyle::Dot;
        else if (!style.isEmpty() && style != QLatin1String("solid"))
            fail(QStringLiteral("的属性 \"style\" 无效：%1").arg(style));
        return i;
    }

    ReportItem rect() const
    {
        // A colour that stays invalid means no fill, and writeItem() tests for just that. QColor
        // also takes names, so "red" is read and later saved as "#ff0000".
        QColor fill;
        if (m_element.hasAttribute(QStringLiteral("fill"))) {
            fill = QColor(m_element.attribute(QStringLiteral("fill")).trimmed());
            if (!fill.isValid())
                fail(QStringLiteral("的属性 \"fill\" 不是颜色"));
        }
        return ReportItem::makeRect(box(), number(QStringLiteral("width"), 1, false, 0, kMaxFontSize), fill);
    }

    ReportItem text() const
    {
        ReportItem i;
        i.kind = ReportItem::Kind::Text;
        i.rect = box();
        readFont(i);
        // The text is taken untrimmed, as blanks and line breaks in it belong to what is printed.
        i.text = m_element.text();
        return i;
    }

    ReportItem field() const
    {
        ReportItem i;
        i.kind = ReportItem::Kind::Field;
        i.rect = box();
        i.param = param();
        readFont(i);
        i.label = m_element.attribute(QStringLiteral("label")).trimmed();
        // Needs the size readFont() has just set. Without "minsize", a field of size 13 may shrink
        // to 7, but one of size 5 gets 5, so the minimum never exceeds the size.
        i.minFontSize = qMin(fontSize(QStringLiteral("minsize"), 7), i.fontSize);
        return i;
    }

    // Differs from static text in its kind alone; "%p" and "%n" stay in the text as they are.
    ReportItem pageNumber() const
    {
        ReportItem i = text();
        i.kind = ReportItem::Kind::PageNumber;
        return i;
    }

    ReportItem image() const
    {
        ReportItem i = ReportItem::makeImage(box(), param());
        i.label = m_element.attribute(QStringLiteral("label")).trimmed();
        return i;
    }

private:
    QString m_path;
    int m_page;
    XmlElement m_element;
};

// For errors that concern the whole file, before there is a page or element to name.
[[noreturn]] void failFile(const QString &path, const QString &what)
{
    throw KelvoError(QStringLiteral("报表工程文件 %1 格式错误：%2").arg(PlatformFiles::displayPath(path), what));
}

void readPage(ReportProject &project, const QString &path, const XmlElement &pageElement)
{
    // Taken before the page is added, this equals the index addPage() will give it, so errors in
    // the page's own attributes already carry the right number.
    const int index = project.pageCount();
    const ElementReader page(path, index, pageElement);
    const QSizeF size(page.number(QStringLiteral("width"), 0, true), page.number(QStringLiteral("height"), 0, true));
    // Tested after rounding to whole pixels, as that is what gets stored: a width of 0.4 becomes 0
    // and fails, 0.6 becomes 1 and passes.
    if (size.toSize().isEmpty())
        page.fail(QStringLiteral("的宽度和高度必须大于 0"));
    // Must come before the items, because addItem() ignores a page that does not exist yet.
    project.addPage(size.toSize());
    for (const XmlElement &e : pageElement.children()) {
        const ElementReader r(path, index, e);
        // A name matching none of the branches is skipped without its attributes being looked at,
        // so unknown elements cannot fail the load.
        const QString n = e.name();
        if (n == QLatin1String("line"))
            project.addItem(index, r.line());
        else if (n == QLatin1String("rect"))
            project.addItem(index, r.rect());
        else if (n == QLatin1String("text"))
            project.addItem(index, r.text());
        else if (n == QLatin1String("field"))
            project.addItem(index, r.field());
        else if (n == QLatin1String("image"))
            project.addItem(index, r.image());
        else if (n == QLatin1String("pagenumber"))
            project.addItem(index, r.pageNumber());
    }
}

QString num(qreal v)
{
    // Ten significant digits keep four decimals even at the limit of 100000. The default of six
    // would turn 12345.67 into 12345.7 and shift items on each save.
    return QString::number(v, 'g', 10);
}

// Like writeFont(), adds attributes to the element just started, so it must run before any text or
// child is written.
void writeBox(QXmlStreamWriter &w, const QRectF &r)
{
    w.writeAttribute(QStringLiteral("x"), num(r.x()));
    w.writeAttribute(QStringLiteral("y"), num(r.y()));
    w.writeAttribute(QStringLiteral("w"), num(r.width()));
    w.writeAttribute(QStringLiteral("h"), num(r.height()));
}

void writeFont(QXmlStreamWriter &w, const ReportItem &i)
{
    // Only what differs from the format's defaults is written, apart from the size, which always
    // is. Left and middle are defaults too, so no branch below writes them.
    if (i.fontFamily != QStringLiteral("宋体"))
        w.writeAttribute(QStringLiteral("font"), i.fontFamily);
    w.writeAttribute(QStringLiteral("size"), QString::number(i.fontSize));
    if (i.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
    if (i.align & Qt::AlignHCenter)
        w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
    else if (i.align & Qt::AlignRight)
        w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
    if (i.align & Qt::AlignTop)
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("top"));
    else if (i.align & Qt::AlignBottom)
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
    if (i.wrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
}

void writeItem(QXmlStreamWriter &w, const ReportItem &i)
{
    switch (i.kind) {
    case ReportItem::Kind::Line:
        // The stream keeps an empty element open for attributes until something else is written,
        // so the calls that follow still belong to it.
        w.writeEmptyElement(QStringLiteral("line"));
        w.writeAttribute(QStringLiteral("x1"), num(i.line.x1()));
        w.writeAttribute(QStringLiteral("y1"), num(i.line.y1()));
        w.writeAttribute(QStringLiteral("x2"), num(i.line.x2()));
        w.writeAttribute(QStringLiteral("y2"), num(i.line.y2()));
        // 1 is what line() and rect() assume for an absent width; 0 is written out, since it means
        // something else.
        if (i.penWidth != 1.0)
            w.writeAttribute(QStringLiteral("width"), num(i.penWidth));
        if (i.lineStyle == ReportItem::LineStyle::Dash)
            w.writeAttribute(QStringLiteral("style"), QStringLiteral("dash"));
        else if (i.lineStyle == ReportItem::LineStyle::Dot)
            w.writeAttribute(QStringLiteral("style"), QStringLiteral("dot"));
        break;
    case ReportItem::Kind::Rect:
        w.writeEmptyElement(QStringLiteral("rect"));
        writeBox(w, i.rect);
        if (i.penWidth != 1.0)
            w.writeAttribute(QStringLiteral("width"), num(i.penWidth));
        if (i.fill.isValid())
            w.writeAttribute(QStringLiteral("fill"), i.fill.name(QColor::HexRgb));
        break;
    case ReportItem::Kind::Text:
    case ReportItem::Kind::PageNumber:
        // Both kinds have the same content, so the element's name is all that tells them apart
        // when read back.
        w.writeStartElement(i.kind == ReportItem::Kind::Text ? QStringLiteral("text") : QStringLiteral("pagenumber"));
        writeBox(w, i.rect);
        writeFont(w, i);
        w.writeCharacters(i.text);
        w.writeEndElement();
        break;
    case ReportItem::Kind::Field:
        w.writeEmptyElement(QStringLiteral("field"));
        w.writeAttribute(QStringLiteral("param"), i.param);
        // An empty label is left out and comes back empty, since an absent attribute reads as
        // blank.
        if (!i.label.isEmpty())
            w.writeAttribute(QStringLiteral("label"), i.label);
        writeBox(w, i.rect);
        writeFont(w, i);
        // Written even when it is 7: the reader would otherwise cap that default by the size, and
        // the file would not show the field's real limit.
        w.writeAttribute(QStringLiteral("minsize"), QString::number(i.minFontSize));
        break;
    case ReportItem::Kind::Image:
        w.writeEmptyElement(QStringLiteral("image"));
        w.writeAttribute(QStringLiteral("param"), i.param);
        if (!i.label.isEmpty())
            w.writeAttribute(QStringLiteral("label"), i.label);
        writeBox(w, i.rect);
        break;
    }
}

} // namespace

ReportProject ReportProjectFile::read(const QString &path)
{
    // Checked first so that a missing file gets its own message instead of a parser error; a
    // directory is refused here too.
    if (!QFileInfo(path).isFile())
        throw KelvoError(QStringLiteral("报表工程文件不存在：%1").arg(PlatformFiles::displayPath(path)));
    const XmlDocument doc = XmlDocument::load(path);
    const XmlElement root = doc.root();
    if (root.isNull() || root.name() != QLatin1String("report"))
        failFile(path, QStringLiteral("文档元素不是 <report>"));
    // A file without a version is accepted; one that is present must be 1 after trimming, so a
    // blank one is refused.
    if (root.hasAttribute(QStringLiteral("version")) && root.attribute(QStringLiteral("version")).trimmed() != QLatin1String("1"))
        failFile(path, QStringLiteral("不支持的版本 %1").arg(root.attribute(QStringLiteral("version"))));
    // Filled step by step but returned only at the end, so a failure on a later page never hands
    // out half a project.
    ReportProject project;
    project.setName(root.attribute(QStringLiteral("name")));
    const XmlElement sheets = root.firstChild(QStringLiteral("sheets"));
    if (!sheets.isNull())
        project.setSheetNumber(sheets.attribute(QStringLiteral("idlabel")),
                               sheets.attribute(QStringLiteral("idparam")).trimmed());
    // Only direct children count, and their order becomes the page order. A report without pages
    // is read as a project with none.
    for (const XmlElement &e : root.children()) {
        if (e.name() == QLatin1String("page"))
            readPage(project, path, e);
    }
    return project;
}

namespace {

// Builds the one document that both toBytes() and write() start from, which keeps their content
// the same.
XmlDocument toDocument(const ReportProject &project)
{
    QByteArray utf8;
    QXmlStreamWriter w(&utf8);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!project.name().isEmpty())
        w.writeAttribute(QStringLiteral("name"), project.name());
    // Without a parameter there is no number to print, so the element is left out; reading then
    // leaves both values empty.
    if (!project.sheetNumberParam().isEmpty()) {
        w.writeEmptyElement(QStringLiteral("sheets"));
        w.writeAttribute(QStringLiteral("idlabel"), project.sheetNumberLabel());
        w.writeAttribute(QStringLiteral("idparam"), project.sheetNumberParam());
    }
    for (int p = 0; p < project.pageCount(); ++p) {
        w.writeStartElement(QStringLiteral("page"));
        // Page sizes are whole numbers, rounded when read, so they need no num().
        w.writeAttribute(QStringLiteral("width"), QString::number(project.pageSize(p).width()));
        w.writeAttribute(QStringLiteral("height"), QString::number(project.pageSize(p).height()));
        for (const ReportItem &i : project.items(p))
            writeItem(w, i);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The XML layer writes it out as GB2312, like every file of the system.
    return XmlDocument::parse(utf8);
}

} // namespace

QByteArray ReportProjectFile::toBytes(const ReportProject &project)
{
    return toDocument(project).toBytes();
}

void ReportProjectFile::write(const ReportProject &project, const QString &path)
{
    toDocument(project).save(path);
}
