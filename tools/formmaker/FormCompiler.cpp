/*
 * Turns the XML description of a form into a FormKind: controls for the screen, a report for
 * paper, and maps from field numbers and report parameters to data elements. compile walks form,
 * page, block, table, row and cell, then adds footers and the sheet number and checks the result.
 * The walk shares its state in members: m_page and m_y say where the next item goes, while
 * m_groupCaption, m_header and m_rowLabel supply the names of fields. Faults in the source end in
 * fail, which throws, so the caller gets a complete form or none.
 */
#include "FormCompiler.h"

#include "KelvoError.h"
#include "ReportTextBox.h"

#include <QDir>
#include <QFontMetricsF>
#include <QtMath>
#include <QRegularExpression>
#include <QSet>

namespace {

// Layout is in pixels of the page size that <form> gives. At the default width of 640 the content
// is 640 - 2 * 40 = 560 wide.
const qreal kMarginLeft = 40;
const qreal kMarginTop = 36;
// The space a title takes up, not its text box: that is 10 less, which leaves a gap below.
// Headings do the same.
const qreal kTitleHeight = 50;
const qreal kHeadingHeight = 40;
const qreal kGroupWidth = 26;
const qreal kDefaultRowHeight = 28;
const qreal kCellPen = 0.8;
const qreal kFramePen = 1.6;
const int kTextSize = 13;
const QString kCheckDigitPath = QStringLiteral("Session_CheckDigit");
const QString kPicturePath = QStringLiteral("Session_AdvInfo_AdvPic");
// "none" is a cell without a control, which may still print. "page" is missing on purpose:
// readPage makes those controls, and a field may not.
const QSet<QString> kControlTypes = {"edit", "memo", "checkbox", "listbox", "radiogroup", "combobox",
                                     "selpic", "datetimepicker", "label", "none"};

// Source text is indented with the XML around it: each line is trimmed and
// the blank lines at either end dropped; blank lines inside stay.
QString cleanText(const QString &raw)
{
    QStringList lines = raw.split(QLatin1Char('\n'));
    // Only the indentation goes: full-width blanks are part of the form.
    static const QRegularExpression ends(QStringLiteral("^[ \t\r]+|[ \t\r]+$"));
    for (QString &l : lines)
        l.remove(ends);
    // A text of nothing but blank lines loses them all and comes out empty, which readLabel tests
    // for.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

// A label as a name: the blanks that space out its characters on paper, its
// line breaks and a closing colon go.
QString labelName(const QString &text)
{
    QString name;
    for (const QChar c : text) {
        if (!c.isSpace())
            name += c;
    }
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

// The two directions are set separately, and a missing or unknown word leaves the caller's default
// for that direction.
Qt::Alignment alignmentOf(const XmlElement &e, Qt::Alignment horizontal, Qt::Alignment vertical)
{
    const QString h = e.attribute(QStringLiteral("align"));
    if (h == QLatin1String("left"))
        horizontal = Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        horizontal = Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    const QString v = e.attribute(QStringLiteral("valign"));
    if (v == QLatin1String("top"))
        vertical = Qt::AlignTop;
    else if (v == QLatin1String("middle"))
        vertical = Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        vertical = Qt::AlignBottom;
    return horizontal | vertical;
}

// ASCII letters, digits and underscores, with no digit in front. An empty name does not match, so
// validate asks only about names that are not empty.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QRect inset(const QRectF &box, int by)
{
    // Position and size are rounded separately, so the result is cut to the cell's own pixels. A
    // cell at 40,36 of 187 x 28 with an inset of 3 gives 43,39 and 181 x 22.
    const QRect r = box.toAlignedRect();
    return QRect(qRound(box.x()) + by, qRound(box.y()) + by, qRound(box.width()) - 2 * by,
                 qRound(box.height()) - 2 * by)
        .intersected(r);
}

} // namespace

FormKind FormCompiler::compile(const QString &sourcePath)
{
    FormCompiler c(sourcePath);
    const XmlDocument doc = XmlDocument::load(sourcePath);
    if (doc.root().isNull() || doc.root().name() != QLatin1String("form"))
        c.fail(QStringLiteral("the document element is not <form>"));
    // The steps depend on each other: footers need the final number of pages, the sheet number
    // needs the printed fields with their labels, and the checks need the finished form.
    c.readForm(doc.root());
    c.addFooters();
    c.addSheetNumber();
    c.validate();
    // A member is not moved by a plain return, so without std::move the whole form would be
    // copied.
    return std::move(c.m_kind);
}

FormCompiler::FormCompiler(const QString &sourcePath)
{
    // Set before any reading, because fail puts this path in front of its message.
    m_kind.sourcePath = sourcePath;
}

// Does not return, and callers rely on that: they go on after the call as if the fault could not
// be there.
void FormCompiler::fail(const QString &what) const
{
    throw KelvoError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_kind.sourcePath), what));
}

// The default stands in only for an absent attribute. One that is present but blank, or holds
// something like "*", is an error, so readRow sorts out shared widths before it asks for a number.
int FormCompiler::intAttribute(const XmlElement &e, const QString &name, int defaultValue) const
{
    if (!e.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const int v = e.attribute(name).trimmed().toInt(&ok);
    if (!ok)
        fail(QStringLiteral("<%1> attribute %2=\"%3\" is not a whole number").arg(e.name(), name, e.attribute(name)));
    return v;
}

void FormCompiler::addItem(const ReportItem &item)
{
    // Goes to the page in m_page, so whoever adds items has to set that first.
    m_kind.report.addItem(m_page, item);
}

void FormCompiler::readForm(const XmlElement &form)
{
    m_kind.menu = form.attribute(QStringLiteral("menu"));
    m_kind.folder = form.attribute(QStringLiteral("folder"));
    m_kind.templateName = form.attribute(QStringLiteral("template"));
    m_kind.extension = form.attribute(QStringLiteral("ext"));
    m_kind.title = form.attribute(QStringLiteral("title"));
    m_kind.sampleName = form.attribute(QStringLiteral("sample"));
    m_kind.pictureName = form.attribute(QStringLiteral("picture"));
    m_kind.certificates = intAttribute(form, QStringLiteral("certificates"), 0);
    m_kind.pageSize = QSize(intAttribute(form, QStringLiteral("width"), 640), intAttribute(form, QStringLiteral("height"), 903));
    if (m_kind.menu.isEmpty() || m_kind.folder.isEmpty() || m_kind.templateName.isEmpty() || m_kind.extension.isEmpty())
        fail(QStringLiteral("<form> needs menu, folder, template and ext"));
    m_kind.report.setName(m_kind.title);
    m_kind.numberParam = form.attribute(QStringLiteral("idparam"));
    for (const XmlElement &e : form.children()) {
        if (e.name() == QLatin1String("list")) {
            QStringList items;
            for (const XmlElement &i : e.children())
                items << i.text();
            // A list may stand after the pages that use it, as the names of lists are looked up
            // only in validate.
            m_kind.lists.append({e.attribute(QStringLiteral("type")), items});
        } else if (e.name() == QLatin1String("page")) {
            readPage(e);
        } else {
            fail(QStringLiteral("unknown element <%1> in <form>").arg(e.name()));
        }
    }
}

void FormCompiler::readPage(const XmlElement &page)
{
    m_page = m_kind.report.addPage(m_kind.pageSize);
    // Every page starts again at the top margin; from here each block moves m_y down by its own
    // height.
    m_y = kMarginTop;
    FormControl pc;
    pc.type = QStringLiteral("page");
    pc.name = QStringLiteral("Page%1").arg(m_page + 1);
    pc.tag = m_page + 1;
    // Controls share one tall surface with the pages below one another: at a height of 903 the
    // second page starts at y = 903. Report items count from the top of their own page.
    pc.rect = QRect(QPoint(0, m_page * m_kind.pageSize.height()), m_kind.pageSize);
    pc.bg = QStringLiteral("page%1.png").arg(m_page + 1);
    m_kind.controls.append(pc);
    for (const XmlElement &b : page.children())
        readBlock(b);
    // Checked once all blocks are placed. On a page 903 high the content must end by 867, and the
    // footer starts at 873.
    if (m_y > m_kind.pageSize.height() - 36)
        fail(QStringLiteral("page %1 runs %2 pixels into its footer").arg(m_page + 1).arg(m_y - (m_kind.pageSize.height() - 36)));
}

void FormCompiler::readBlock(const XmlElement &block)
{
    const QString n = block.name();
    const qreal width = m_kind.pageSize.width() - 2 * kMarginLeft;
    if (n == QLatin1String("title")) {
        addItem(ReportItem::makeText(QRectF(kMarginLeft, m_y, width, kTitleHeight - 10), cleanText(block.text()), 24,
                                     Qt::AlignHCenter | Qt::AlignVCenter, true));
        m_y += kTitleHeight;
    } else if (n == QLatin1String("heading")) {
        addItem(ReportItem::makeText(QRectF(kMarginLeft, m_y, width, kHeadingHeight - 10), cleanText(block.text()), 18,
                                     Qt::AlignHCenter | Qt::AlignVCenter, true));
        m_y += kHeadingHeight;
    } else if (n == QLatin1String("space")) {
        m_y += intAttribute(block, QStringLiteral("height"), 10);
    } else if (n == QLatin1String("text")) {
        // The height is fixed by the source and does not grow with the text, so a longer text
        // needs a larger height attribute.
        const qreal h = intAttribute(block, QStringLiteral("height"), 40);
        ReportItem t = ReportItem::makeText(QRectF(kMarginLeft, m_y, width, h), cleanText(block.text()),
                                            intAttribute(block, QStringLiteral("size"), kTextSize),
                                            alignmentOf(block, Qt::AlignLeft, Qt::AlignTop));
        t.wrap = true;
        addItem(t);
        m_y += h;
    } else if (n == QLatin1String("table")) {
        readTable(block);
    } else {
        fail(QStringLiteral("unknown element <%1> on page %2").arg(n).arg(m_page + 1));
    }
}

void FormCompiler::readTable(const XmlElement &table)
{
    // frame="0" leaves out the lines on paper only; cells and controls are placed as before.
    const bool frame = intAttribute(table, QStringLiteral("frame"), 1) != 0;
    const qreal rowHeight = intAttribute(table, QStringLiteral("rowheight"), qRound(kDefaultRowHeight));
    const qreal left = kMarginLeft;
    const qreal width = m_kind.pageSize.width() - 2 * kMarginLeft;
    const qreal top = m_y;
    // Column names must not carry over from an earlier table, where they would name the wrong
    // fields.
    m_header.clear();
    for (const XmlElement &e : table.children()) {
        if (e.name() == QLatin1String("row")) {
            // A row outside a group must not take the caption of the group above it.
            m_groupCaption.clear();
            // readRow places its cells at m_y without changing it, so the step down comes only
            // after it has returned.
            m_y += readRow(e, left, width, rowHeight, frame);
        } else if (e.name() == QLatin1String("group")) {
            // This form is for naming fields; the caption printed below is taken from the
            // attribute as written.
            m_groupCaption = labelName(e.attribute(QStringLiteral("caption")));
            const qreal groupTop = m_y;
            // The caption has a column of its own and the rows share the rest: with the default of
            // 26 in a 560 wide table, they start 26 further right and are 534 wide.
            const qreal groupWidth = intAttribute(e, QStringLiteral("width"), qRound(kGroupWidth));
            for (const XmlElement &r : e.children()) {
                if (r.name() != QLatin1String("row"))
                    fail(QStringLiteral("<group> holds <%1>, not <row>").arg(r.name()));
                m_y += readRow(r, left + groupWidth, width - groupWidth, rowHeight, frame);
            }
            // The group's height is known only now that its rows have been read.
            const QRectF box(left, groupTop, groupWidth, m_y - groupTop);
            if (frame)
                addItem(ReportItem::makeRect(box, kCellPen));
            // The caption reads top to bottom, one character a line.
            const QString caption = e.attribute(QStringLiteral("caption"));
            // Splitting at an empty separator gives single characters plus an empty string at each
            // end, which SkipEmptyParts drops: "广告" becomes two lines.
            addItem(ReportItem::makeText(box.adjusted(2, 2, -2, -2), caption.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')),
                                         14, Qt::AlignHCenter | Qt::AlignVCenter, true));
        } else {
            fail(QStringLiteral("<table> holds <%1>").arg(e.name()));
        }
    }
    m_groupCaption.clear();
    m_header.clear();
    if (frame)
        addItem(ReportItem::makeRect(QRectF(left, top, width, m_y - top), kFramePen));
}

qreal FormCompiler::readRow(const XmlElement &row, qreal left, qreal width, qreal defaultHeight, bool frame)
{
    const qreal height = intAttribute(row, QStringLiteral("height"), qRound(defaultHeight));
    const bool header = intAttribute(row, QStringLiteral("header"), 0) != 0;
    const QList<XmlElement> cells = row.children();
    qreal fixed = 0;
    int shares = 0;
    // A first pass adds up the fixed widths and counts the cells that share the rest, since a
    // share cannot be worked out before the whole row is known.
    for (const XmlElement &c : cells) {
        const QString w = c.attribute(QStringLiteral("width"));
        if (w.isEmpty() || w == QLatin1String("*"))
            ++shares;
        else
            fixed += intAttribute(c, QStringLiteral("width"), 0);
    }
    // Fixed cells may not exceed the table, and with no sharing cell they must fill it, to within
    // half a pixel. A row without cells passes and simply takes up height.
    if (fixed > width + 0.5 || (shares == 0 && qAbs(fixed - width) > 0.5 && !cells.isEmpty()))
        fail(QStringLiteral("a row on page %1 has cells %2 pixels wide in a table %3 wide").arg(m_page + 1).arg(fixed).arg(width));
    // Shares are whole pixels; the last one takes what rounding left over.
    const int share = shares > 0 ? int((width - fixed) / shares) : 0;
    // With a width of 560, 100 of it fixed and three shares, 460 is divided into 153, 153 and 154,
    // so the row ends exactly at the table's edge.
    const qreal lastShare = shares > 0 ? width - fixed - share * (shares - 1) : 0;
    qreal x = left;
    int sharesLeft = shares;
    // Labels count within their own row only. Column headers stay until the next header row or the
    // end of the table.
    m_rowLabel.clear();
    if (header)
        m_header.clear();
    for (const XmlElement &c : cells) {
        const QString w = c.attribute(QStringLiteral("width"));
        qreal cw;
        // Counts down the sharing cells; the one that brings the counter to 0 is the last and gets
        // the remainder.
        if (w.isEmpty() || w == QLatin1String("*"))
            cw = --sharesLeft == 0 ? lastShare : share;
        else
            cw = intAttribute(c, QStringLiteral("width"), 0);
        readCell(c, QRectF(x, m_y, cw, height), frame, header);
        // Keeps the column's left and right edges, by which fieldLabel later finds the header
        // above a field in a lower row.
        if (header && c.name() == QLatin1String("label"))
            m_header.append({x, x + cw, labelName(cleanText(c.text()))});
        x += cw;
    }
    return height;
}

void FormCompiler::readCell(const XmlElement &cell, const QRectF &box, bool frame, bool header)
{
    // Shading and border are items of the printed report; controls for the screen come from
    // readField.
    if (header)
        addItem(ReportItem::makeRect(box, 0, QColor(0xee, 0xee, 0xee)));
    if (frame)
        addItem(ReportItem::makeRect(box, kCellPen));
    if (cell.name() == QLatin1String("label"))
        readLabel(cell, box, header);
    else if (cell.name() == QLatin1String("field"))
        readField(cell, box);
    else
        fail(QStringLiteral("a row on page %1 holds <%2>").arg(m_page + 1).arg(cell.name()));
}

void FormCompiler::readLabel(const XmlElement &cell, const QRectF &box, bool header)
{
    const QString text = cleanText(cell.text());
    // An empty label leaves m_rowLabel alone, so the label before it still names the fields that
    // follow.
    if (text.isEmpty())
        return;
    // Each label replaces the one before, so a field is named by the nearest label to its left.
    m_rowLabel = labelName(text);
    ReportItem t = ReportItem::makeText(box.adjusted(4, 2, -4, -2), text, intAttribute(cell, QStringLiteral("size"), kTextSize),
                                        alignmentOf(cell, Qt::AlignHCenter, Qt::AlignVCenter),
                                        header || intAttribute(cell, QStringLiteral("bold"), 0) != 0);
    t.wrap = intAttribute(cell, QStringLiteral("wrap"), 0) != 0;
    addItem(t);
}

void FormCompiler::readField(const XmlElement &cell, const QRectF &box)
{
    FormControl c;
    c.type = cell.attribute(QStringLiteral("type"));
    if (!kControlTypes.contains(c.type))
        fail(QStringLiteral("field of unknown type \"%1\" on page %2").arg(c.type).arg(m_page + 1));
    c.name = cell.attribute(QStringLiteral("name"));
    c.tag = intAttribute(cell, QStringLiteral("tag"), 0);
    c.defaultValue = cell.attribute(QStringLiteral("default"));
    c.prefix = cell.attribute(QStringLiteral("prefix"));
    c.check = cell.attribute(QStringLiteral("check"));
    c.items = cell.attribute(QStringLiteral("items"));
    c.itemIndex = intAttribute(cell, QStringLiteral("itemindex"), -1);
    c.element = cell.attribute(QStringLiteral("element"));
    c.param = cell.attribute(QStringLiteral("param"));
    c.sample = cell.attribute(QStringLiteral("sample"));
    c.required = intAttribute(cell, QStringLiteral("required"), 0) != 0;
    const int by = intAttribute(cell, QStringLiteral("inset"), 3);
    // The cell's box counts from the top of its page, while controls lie on the common surface, so
    // the heights of the pages before are added.
    c.rect = inset(box, by).translated(0, m_page * m_kind.pageSize.height());
    if (!c.prefix.isEmpty()) {
        if (c.type != QLatin1String("edit"))
            fail(QStringLiteral("field %1: only an edit has a prefix").arg(c.name));
        // The sample is given with its prefix, as the complete number would be written.
        if (!c.sample.isEmpty() && !c.sample.startsWith(c.prefix))
            fail(QStringLiteral("field %1: the sample does not begin with the prefix %2").arg(c.name, c.prefix));
        // This narrows c.rect and appends the prefix label, so it must come after the rectangle is
        // set and before c is copied into the controls.
        addPrefixLabel(c);
    }

    // A cell of type "none" gets no control, name or data entry, but still goes through the
    // printing below.
    const bool control = c.type != QLatin1String("none");
    if (control && c.type != QLatin1String("label"))
        c.label = fieldLabel(cell, c, box);
    if (control)
        m_kind.controls.append(c);
    // Only numbers above 100 enter the data map, and validate demands uniqueness only of those;
    // smaller ones may repeat.
    if (control && c.tag > 100 && !c.element.isEmpty())
        m_kind.dataMap.append({c.tag, c.element});

    QString print = cell.attribute(QStringLiteral("print"));
    // Without a print attribute, a field prints as text if it has a report parameter, and
    // otherwise not at all.
    if (print.isEmpty())
        print = c.param.isEmpty() ? QStringLiteral("none") : QStringLiteral("text");
    // map="0": printed from a parameter the print program derives itself.
    const bool mapped = intAttribute(cell, QStringLiteral("map"), 1) != 0;
    if (mapped && !c.param.isEmpty() && !c.element.isEmpty() && print != QLatin1String("none"))
        m_kind.printMap.append({c.param, c.element});

    // Does not depend on print: the caption is added besides whatever the branches below put into
    // the cell.
    if (c.type == QLatin1String("checkbox") && !c.defaultValue.trimmed().isEmpty()) {
        // The title printed where the box's caption stands on screen.
        addItem(ReportItem::makeText(box.adjusted(22, 1, -4, -1), c.defaultValue, kTextSize));
    }
    const int size = intAttribute(cell, QStringLiteral("size"), kTextSize);
    if (print == QLatin1String("text")) {
        ReportItem f = ReportItem::makeField(box.adjusted(5, 2, -5, -2), c.param, size,
                                             alignmentOf(cell, Qt::AlignLeft, Qt::AlignVCenter),
                                             c.type == QLatin1String("memo"));
        // The lower limit must not exceed the size itself: 13 may shrink to 7, but a field of size
        // 6 stays at 6.
        f.minFontSize = qMin(size, 7);
        f.label = c.label;
        addItem(f);
    } else if (print == QLatin1String("image")) {
        ReportItem picture = ReportItem::makeImage(box.adjusted(6, 6, -6, -6), c.param);
        picture.label = c.label;
        addItem(picture);
    } else if (print == QLatin1String("marks")) {
        // Parameters come from the child elements here, not from the field's own param.
        addMarks(cell, box);
    } else if (print != QLatin1String("none")) {
        fail(QStringLiteral("field %1: unknown print \"%2\"").arg(c.name, print));
    }
}

// What the field is called: label="..." where the source says so; a check
// box's own caption; else its group's caption, its column's header and the
// label before it in its row, as a reader of the paper form would put it.
QString FormCompiler::fieldLabel(const XmlElement &field, const FormControl &control, const QRectF &box) const
{
    // label="" is accepted as written: the field then has an empty name, and the check at the end
    // is not reached.
    if (field.hasAttribute(QStringLiteral("label")))
        return field.attribute(QStringLiteral("label")).trimmed();
    if (control.type == QLatin1String("checkbox") && !control.defaultValue.trimmed().isEmpty())
        return control.defaultValue.trimmed();
    // Parts go from general to particular: group "广告", column "内容" and row label "时长" give "广告 内容
    // 时长".
    QStringList parts;
    // "广告编号" in the group "广告" needs no second 广告.
    if (!m_groupCaption.isEmpty() && !m_rowLabel.startsWith(m_groupCaption))
        parts << m_groupCaption;
    for (const HeaderCell &column : m_header) {
        // The field's centre decides, so a field wider than one column belongs to the one under
        // its middle. The right edge is exclusive, which keeps a centre on a border from matching
        // both neighbours. A header equal to the row label is not repeated.
        if (box.center().x() >= column.left && box.center().x() < column.right && !column.text.isEmpty()
            && column.text != m_rowLabel)
            parts << column.text;
    }
    if (!m_rowLabel.isEmpty())
        parts << m_rowLabel;
    if (parts.isEmpty())
        fail(QStringLiteral("field %1 on page %2 has no label before it: give it label=\"...\"")
                 .arg(control.name)
                 .arg(m_page + 1));
    return parts.join(QLatin1Char(' '));
}

// The prefix stands on screen as a label at the cell's left, the edit beside
// it; the paper prints the number without it, in the whole cell.
void FormCompiler::addPrefixLabel(FormControl &edit)
{
    const QFontMetricsF fm(ReportTextBox::makeFont(QStringLiteral("宋体"), kTextSize, false));
    // Rounded up with 4 pixels to spare, so that the prefix is not cut off: a measured 45.2 gives
    // 46 + 4 = 50.
    const int width = qCeil(fm.horizontalAdvance(edit.prefix)) + 4;
    FormControl label;
    label.type = QStringLiteral("label");
    // Takes part in the check for unique names too, so no other control may be called the edit's
    // name plus "Prefix".
    label.name = edit.name + QStringLiteral("Prefix");
    label.defaultValue = edit.prefix;
    label.rect = QRect(edit.rect.left(), edit.rect.top(), width, edit.rect.height());
    m_kind.controls.append(label);
    // Moves the left edge only. The right edge stays, so an edit 181 wide beside a label of 50
    // keeps 131.
    edit.rect.setLeft(edit.rect.left() + width);
    if (edit.rect.width() < 20)
        fail(QStringLiteral("field %1: no room beside its prefix").arg(edit.name));
}

void FormCompiler::addSheetNumber()
{
    if (m_kind.numberParam.isEmpty())
        return;
    // The first field printing the parameter, in page order, supplies the label for the sheet
    // number: "编号" becomes "编号：".
    for (int p = 0; p < m_kind.report.pageCount(); ++p) {
        for (const ReportItem &item : m_kind.report.items(p)) {
            if (item.kind == ReportItem::Kind::Field && item.param == m_kind.numberParam) {
                m_kind.report.setSheetNumber(item.label + QStringLiteral("："), item.param);
                return;
            }
        }
    }
    // An idparam that is given but printed nowhere is an error; only a missing one means a form
    // without a sheet number.
    fail(QStringLiteral("<form> idparam \"%1\" is printed by no field").arg(m_kind.numberParam));
}

void FormCompiler::addMarks(const XmlElement &field, const QRectF &box)
{
    const QList<XmlElement> marks = field.children();
    if (marks.isEmpty())
        fail(QStringLiteral("field %1 prints marks but lists none").arg(field.attribute(QStringLiteral("name"))));
    const QFontMetricsF fm(ReportTextBox::makeFont(QStringLiteral("宋体"), kTextSize, false));
    // The cell is divided evenly among the marks, whatever the length of their texts.
    const qreal segment = box.width() / marks.size();
    const qreal boxSize = 14;
    for (int i = 0; i < marks.size(); ++i) {
        const QString label = cleanText(marks.at(i).text());
        const qreal tw = fm.horizontalAdvance(label) + 2;
        // Centres text, gap and square in their segment. For a segment of 150 and a text width of
        // 28, these take 28 + 6 + 14 = 48, leaving 51 on either side.
        const qreal start = box.left() + i * segment + (segment - (tw + 6 + boxSize)) / 2;
        addItem(ReportItem::makeText(QRectF(start, box.top(), tw + 1, box.height()), label, kTextSize));
        const QRectF square(start + tw + 6, box.center().y() - boxSize / 2, boxSize, boxSize);
        addItem(ReportItem::makeRect(square, 1.0));
        // Several parameters, separated by blanks, may share one square. Each gets a field of its
        // own in the same place, so any of them can fill in the mark.
        for (const QString &param : marks.at(i).attribute(QStringLiteral("param")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The field reaches beyond the 14 pixel square, 18 wide and 19 high, to give a mark of
            // size 14 room.
            ReportItem f = ReportItem::makeField(square.adjusted(-2, -3, 2, 2), param, 14, Qt::AlignCenter, false);
            f.minFontSize = 10;
            f.bold = true;
            addItem(f);
        }
    }
}

void FormCompiler::addFooters()
{
    const int pages = m_kind.report.pageCount();
    // m_page itself is the loop variable because addItem writes to that page. Afterwards it lies
    // past the last page, so no step after this may add items without setting it.
    for (m_page = 0; m_page < pages; ++m_page) {
        // The total counts the continuation sheets a print adds.
        addItem(ReportItem::makePageNumber(QRectF(kMarginLeft, m_kind.pageSize.height() - 30,
                                                  m_kind.pageSize.width() - 2 * kMarginLeft, 18),
                                           QStringLiteral("第 %p 页　共 %n 页"), 11, Qt::AlignCenter));
    }
}

void FormCompiler::validate() const
{
    QSet<QString> names;
    QSet<int> tags;
    QSet<QString> elements;
    int titles = 0;
    for (const FormControl &c : m_kind.controls) {
        // Controls may go without a name, any number of them; only given names must be well formed
        // and unique.
        if (!c.name.isEmpty()) {
            if (!isIdentifier(c.name))
                fail(QStringLiteral("control name \"%1\" is not an identifier").arg(c.name));
            if (names.contains(c.name))
                fail(QStringLiteral("control name \"%1\" is used twice").arg(c.name));
            names.insert(c.name);
        }
        if (c.tag > 100) {
            if (tags.contains(c.tag))
                fail(QStringLiteral("field number %1 is used twice").arg(c.tag));
            tags.insert(c.tag);
        }
        if (c.type != QLatin1String("page") && c.rect.isEmpty())
            fail(QStringLiteral("control %1 has no room in its cell").arg(c.name));
        if (!c.items.isEmpty()) {
            bool found = false;
            for (const auto &l : m_kind.lists)
                found = found || l.first == c.items;
            if (!found)
                fail(QStringLiteral("control %1 names the missing item list \"%2\"").arg(c.name, c.items));
        }
        // A certificate box is known by its name, in upper or lower case, and counts only if it
        // has a caption. The total must match the number that <form> declares.
        if (c.name.toUpper().contains(QLatin1String("CB_OWNER_UR")) && !c.defaultValue.trimmed().isEmpty())
            ++titles;
    }
    // Other parts of the system find these elements by name.
    bool picture = false;
    int box = 0;
    for (const FormControl &c : m_kind.controls) {
        if (c.type == QLatin1String("selpic"))
            picture = picture || c.element == kPicturePath;
        if (c.name.toUpper().contains(QLatin1String("CB_OWNER_UR")) && !c.defaultValue.trimmed().isEmpty()) {
            // The number follows the order of the boxes in the source: the first must store at
            // Session_DocInfo_file1, the second at Session_DocInfo_file2. Moving a box therefore
            // means changing its element.
            const QString expected = QStringLiteral("Session_DocInfo_file%1").arg(++box);
            if (c.element != expected)
                fail(QStringLiteral("certificate box %1 must store at %2").arg(c.name, expected));
        }
    }
    if (!picture)
        fail(QStringLiteral("no picture frame stores at %1").arg(kPicturePath));
    if (titles != m_kind.certificates)
        fail(QStringLiteral("%1 certificate boxes, the form declares %2").arg(titles).arg(m_kind.certificates));
    // An element holds text or elements, never both: no path may begin another.
    for (const auto &d : m_kind.dataMap) {
        if (elements.contains(d.second))
            fail(QStringLiteral("element %1 is written by two fields").arg(d.second));
        // Only elements from the data map are collected, so a field numbered 100 or less does not
        // count as writing its element.
        elements.insert(d.second);
    }
    for (const QString &a : elements) {
        for (const QString &b : elements) {
            // The underscore separates levels, so "Session_AdvInfo" clashes with
            // "Session_AdvInfo_AdvPic". Adding it to the shorter path keeps "file1" from clashing
            // with "file10".
            if (b.startsWith(a + QLatin1Char('_')))
                fail(QStringLiteral("element %1 would hold both text and %2").arg(a, b));
        }
        // Compared without an underscore, so longer names that merely start this way are refused
        // as well.
        if (a.startsWith(kCheckDigitPath))
            fail(QStringLiteral("element %1 collides with the save stamp").arg(a));
    }
    for (const auto &p : m_kind.printMap) {
        // The check digit may be printed although no field stores it; for other parameters an
        // element nobody writes is an error.
        if (!elements.contains(p.second) && p.second != kCheckDigitPath)
            fail(QStringLiteral("report parameter %1 reads %2, which no field writes").arg(p.first, p.second));
    }
}
