/*
 * Turns a report project and its parameter values into numbered pages and paints them one at a
 * time. The prepare() step fits every field's text to its box; text that does not fit is cut, ends
 * in a reference to a continuation sheet, and the rest is broken into lines that fill one or more
 * sheets. Page indexes run through the form pages first and then the sheets. Painting only reads
 * what prepare() stored, so measuring and drawing agree on sizes and line breaks; picture files
 * are the exception, opened when their page is painted.
 */
#include "ReportLayout.h"

#include "ReportTextBox.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

// Where the parts of a continuation sheet lie, in the page's pixel space.
constexpr qreal kSheetMargin = 40;
constexpr qreal kSheetTop = 36;
constexpr qreal kHeadingHeight = 30;
constexpr qreal kRowHeight = 22;
// 36 + 30 + 6 + 2 * 22 = 116: the heading, a gap of 6 and two rows lie above the body. paintSheet
// adds up the same heading and gap for its rows, so both places must change together.
constexpr qreal kBodyTop = kSheetTop + kHeadingHeight + 6 + 2 * kRowHeight;
constexpr qreal kFooterRoom = 44;
constexpr qreal kBodyInset = 6;
constexpr qreal kFramePen = 0.8;
constexpr int kHeadingSize = 18;
constexpr int kRowSize = 13;
// The sheets print the field's own size, kept readable: a box's tiny or huge
// letters would give sheets of dots or a sheet per letter.
constexpr int kSmallestSheetText = 10;
constexpr int kLargestSheetText = 16;
const QSize kDefaultPage(640, 903);
// A first page smaller than this leaves no room for a sheet's text: the
// sheets then take the form's usual size.
const QSize kSmallestSheet(300, 400);

Qt::PenStyle penStyle(ReportItem::LineStyle style)
{
    switch (style) {
    case ReportItem::LineStyle::Dash:
        return Qt::DashLine;
    case ReportItem::LineStyle::Dot:
        return Qt::DotLine;
    case ReportItem::LineStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

QPen itemPen(const ReportItem &item)
{
    // Flat caps end a line exactly at its end points, and mitred joins keep box corners square.
    // The width is in page pixels, so it scales with the painter, except that Qt draws a width of
    // 0 as a one-pixel line at any scale.
    return QPen(Qt::black, item.penWidth, penStyle(item.lineStyle), Qt::FlatCap, Qt::MiterJoin);
}

void paintLine(QPainter &painter, const ReportItem &item)
{
    painter.setPen(itemPen(item));
    painter.drawLine(item.line);
}

void paintRect(QPainter &painter, const ReportItem &item)
{
    // The fill goes first because the frame straddles the box edge; filled afterwards, the inner
    // half of the frame would be covered.
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (item.penWidth > 0) {
        painter.setPen(itemPen(item));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect);
    }
}

void paintImage(QPainter &painter, const ReportItem &item, const QString &path)
{
    // An empty path, a missing file or a picture that cannot be decoded leaves the box blank and
    // the rest of the page still paints.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (!original.isValid())
        return;
    // Decode no larger than the device needs: a camera picture decoded whole
    // costs far more than a page.
    const QRectF deviceBox = painter.transform().mapRect(item.rect);
    const QSizeF target = QSizeF(original).scaled(item.rect.size(), Qt::KeepAspectRatio);
    const QSize decode = QSizeF(original).scaled(deviceBox.size(), Qt::KeepAspectRatio).toSize();
    // Only ever shrinks: a 4000 x 3000 picture for an 800 x 800 device box is decoded at 800 x
    // 600, while a small one is read as it is and enlarged by drawImage. A very thin picture whose
    // scaled side rounds to 0 is also read whole.
    if (decode.width() < original.width() && decode.height() < original.height() && !decode.isEmpty())
        reader.setScaledSize(decode);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    const QRectF place(item.rect.left() + (item.rect.width() - target.width()) / 2,
                       item.rect.top() + (item.rect.height() - target.height()) / 2,
                       target.width(), target.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(place, image);
    painter.restore();
}

QFont itemFont(const ReportItem &item)
{
    return ReportTextBox::makeFont(item.fontFamily, item.fontSize, item.bold);
}

// Text laid out as the box chose, or fitted now (static text, which keeps
// its size).
void paintText(QPainter &painter, const ReportItem &item, const QString &text, int size)
{
    if (text.isEmpty())
        return;
    const QFont font = itemFont(item);
    ReportTextBox box(item.rect, item.align);
    // A size above 0 is the one prepareFields measured with, so the text is not fitted a second
    // time. Otherwise the item's own font size is passed as the minimum, where prepareFields
    // passes minFontSize.
    if (size > 0)
        box.useSize(size);
    else
        box.fit(text, font, item.fontSize);
    painter.setPen(Qt::black);
    box.draw(painter, text, font);
}

// Replaces both marks in a single pass, so "%p/%n" on page 2 of 5 gives "2/5". A percent sign
// before any other character, or at the end of the format, is printed as it stands.
QString pageNumberText(const QString &format, int page, int pages)
{
    QString out;
    out.reserve(format.size() + 8);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar what = format.at(i + 1);
            if (what == QLatin1Char('p') || what == QLatin1Char('n')) {
                out += QString::number(what == QLatin1Char('p') ? page : pages);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Where a paragraph (up to a line separator) ends, from start on.
qsizetype paragraphEnd(const QString &text, qsizetype start)
{
    const qsizetype at = text.indexOf(QChar::LineSeparator, start);
    return at < 0 ? text.size() : at;
}

} // namespace

// Everything prepare() works out. The parts refer to each other by position: a Sheet names its
// Carried by list index and its lines by number, so neither list may be reordered once filled.
struct ReportLayout::Data {
    // A text item's chosen size and the text it shows; size 0: not prepared.
    struct Fitted {
        QString text;
        int size = 0;
    };
    struct FormPage {
        // An item without an entry had empty text and paints nothing.
        QHash<int, Fitted> texts;   // by item index
        QHash<int, QString> images; // picture paths, by item index
    };
    // Offsets into Carried::text, which must therefore stay unchanged after it has been broken
    // into lines.
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal height = 0;
    };
    // What a field carries onto its sheets, broken into lines.
    struct Carried {
        Continuation info;
        QString text;
        QFont font;
        QList<Line> lines;
    };
    // A run of lines from one carried field. Two fields never share a sheet, even when the first
    // leaves most of it empty.
    struct Sheet {
        int carried = 0;
        int firstLine = 0;
        int lineCount = 0;
        bool first = false;
    };

    ReportProject project;
    QString number;                 // the application number line of the sheets
    QList<FormPage> pages;
    QList<Carried> carried;
    QList<Sheet> sheets;
    QSize sheetSize;
    QList<ReportItem> footers;      // page numbers, drawn on the sheets too

    // Final only once prepareFields has added every sheet, which is why "%n" is filled in while
    // painting and not earlier.
    int pageCount() const { return int(pages.size() + sheets.size()); }
    QRectF sheetBody() const;
    QRectF sheetText() const;
    void prepareFields(const ReportParameters &parameters);
    void carry(const ReportItem &item, int page, const QString &rest);
    void breakIntoSheets(Carried &carried);
    void paintFormPage(int page, QPainter &painter, bool drawStatic, bool drawFields) const;
    void paintSheet(int sheet, QPainter &painter, bool drawStatic, bool drawFields) const;
    void paintPageNumber(QPainter &painter, const ReportItem &item, int page) const;
};

// On a 640 x 903 page the body is 640 - 80 = 560 wide and 903 - 44 - 116 = 743 high. The floor of
// 1 keeps the rectangle valid when the size is too small.
QRectF ReportLayout::Data::sheetBody() const
{
    const qreal width = sheetSize.width() - 2 * kSheetMargin;
    const qreal height = sheetSize.height() - kFooterRoom - kBodyTop;
    return QRectF(kSheetMargin, kBodyTop, qMax(1.0, width), qMax(1.0, height));
}

// The area that both breaks the lines and places them; breakIntoSheets and paintSheet must use the
// same one. If the inset would leave nothing, the whole body serves.
QRectF ReportLayout::Data::sheetText() const
{
    const QRectF body = sheetBody();
    const QRectF inside = body.adjusted(kBodyInset, kBodyInset, -kBodyInset, -kBodyInset);
    return inside.isValid() ? inside : body;
}

// Goes through pages and items in order, so sheet numbers follow the order in which the
// overflowing fields appear in the project.
void ReportLayout::Data::prepareFields(const ReportParameters &parameters)
{
    for (int p = 0; p < project.pageCount(); ++p) {
        FormPage page;
        const QList<ReportItem> &items = project.items(p);
        for (int i = 0; i < items.size(); ++i) {
            const ReportItem &item = items.at(i);
            if (item.kind == ReportItem::Kind::Image)
                page.images.insert(i, parameter(parameters, item.param));
            if (item.kind != ReportItem::Kind::Field)
                continue;
            const QString text = ReportTextBox::toLayoutText(parameter(parameters, item.param));
            if (text.isEmpty())
                continue;
            const QFont font = itemFont(item);
            ReportTextBox box(item.rect, item.align);
            box.fit(text, font, item.minFontSize);
            Fitted fitted{text, box.chosenSize()};
            if (!box.fitted()) {
                // The next free sheet number. It is needed before the cut, since the reference
                // naming it is appended to the kept text, and it stays right because carry() adds
                // the sheets at once, before another field is looked at.
                const int sheet = int(sheets.size()) + 1;
                const qsizetype cut = box.splitPoint(text, font, referenceText(sheet));
                qsizetype rest = cut;
                // The sheet starts with the next paragraph, not a blank line.
                while (rest < text.size() && text.at(rest) == QChar::LineSeparator)
                    ++rest;
                fitted.text = text.left(cut);
                // When only separators were left over, no reference is printed and no sheet is
                // made, so the number goes to the next field that overflows.
                if (rest < text.size()) {
                    fitted.text += referenceText(sheet);
                    carry(item, p + 1, text.mid(rest));
                }
            }
            page.texts.insert(i, fitted);
        }
        // Added even when the page has no fields, so that an index here is the same page in the
        // project.
        pages.append(page);
    }
}

void ReportLayout::Data::carry(const ReportItem &item, int page, const QString &rest)
{
    Carried c;
    c.info.param = item.param;
    c.info.label = item.label.isEmpty() ? item.param : item.label;
    c.info.page = page;
    // Must be read before breakIntoSheets appends this field's sheets.
    c.info.firstSheet = int(sheets.size()) + 1;
    c.text = rest;
    // A field of size 7 prints at 10 on its sheets, one of 13 at 13 and one of 24 at 16.
    c.font = ReportTextBox::withSize(itemFont(item), qBound(kSmallestSheetText, item.fontSize, kLargestSheetText));
    breakIntoSheets(c);
    // Appended only after the breaking, because breakIntoSheets takes the current list size as the
    // index this entry will get.
    carried.append(c);
}

void ReportLayout::Data::breakIntoSheets(Carried &c)
{
    const QRectF area = sheetText();
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // One layout per paragraph: a megabyte of text is never one layout.
    for (qsizetype start = 0; start <= c.text.size();) {
        // The loop condition admits start equal to the text size, so text ending in a separator
        // yields one more, empty paragraph, which keeps its blank line.
        const qsizetype end = paragraphEnd(c.text, start);
        QTextLayout layout(c.text.mid(start, end - start), c.font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            // textStart counts from the paragraph, so the paragraph's own start is added: a line
            // at 8 in a paragraph starting at 20 is stored as 28.
            c.lines.append(Line{start + line.textStart(), line.textLength(), line.height()});
        }
        layout.endLayout();
        start = end + 1;
    }
    const int index = int(carried.size());
    Sheet sheet{index, 0, 0, true};
    qreal y = 0;
    for (int i = 0; i < c.lines.size(); ++i) {
        const qreal h = c.lines.at(i).height;
        // A sheet takes at least one line, however small the page.
        if (sheet.lineCount > 0 && y + h > area.height() + 0.01) {
            // Line i does not fit and opens the next sheet. With a text area 731 high and lines of
            // 20, 36 lines take 720 and the 37th would reach 740. The 0.01 keeps rounding in the
            // sums from pushing out a line that fits exactly.
            sheets.append(sheet);
            sheet = Sheet{index, i, 0, false};
            y = 0;
        }
        ++sheet.lineCount;
        y += h;
    }
    // The loop stores a sheet only when the next one begins, so the last is still pending here.
    sheets.append(sheet);
    // With firstSheet 3 and 5 sheets in the list, this field has 5 - 3 + 1 = 3.
    c.info.sheets = int(sheets.size()) - c.info.firstSheet + 1;
}

void ReportLayout::Data::paintPageNumber(QPainter &painter, const ReportItem &item, int page) const
{
    paintText(painter, item, pageNumberText(item.text, page, pageCount()), 0);
}

void ReportLayout::Data::paintFormPage(int page, QPainter &painter, bool drawStatic, bool drawFields) const
{
    const QList<ReportItem> &items = project.items(page);
    const FormPage &prepared = pages.at(page);
    for (int i = 0; i < items.size(); ++i) {
        const ReportItem &item = items.at(i);
        // Each item obeys one flag: static items, page numbers included, follow drawStatic; fields
        // and images follow drawFields. List order is paint order, so later items cover earlier
        // ones.
        if (item.isStatic() ? !drawStatic : !drawFields)
            continue;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            paintLine(painter, item);
            break;
        case ReportItem::Kind::Rect:
            paintRect(painter, item);
            break;
        case ReportItem::Kind::Text:
            paintText(painter, item, item.text, 0);
            break;
        case ReportItem::Kind::PageNumber:
            paintPageNumber(painter, item, page + 1);
            break;
        case ReportItem::Kind::Field: {
            // Looked up by the item's position on the page, the same key prepareFields stored it
            // under.
            const auto fitted = prepared.texts.constFind(i);
            if (fitted != prepared.texts.constEnd())
                paintText(painter, item, fitted->text, fitted->size);
            break;
        }
        case ReportItem::Kind::Image:
            paintImage(painter, item, prepared.images.value(i));
            break;
        }
    }
}

void ReportLayout::Data::paintSheet(int index, QPainter &painter, bool drawStatic, bool drawFields) const
{
    const Sheet &sheet = sheets.at(index);
    const Carried &c = carried.at(sheet.carried);
    const qreal width = sheetSize.width() - 2 * kSheetMargin;
    // With 2 form pages, sheet index 0 is page 3 of the report, while its heading counts sheets
    // alone and says 1.
    const int pageNumber = int(pages.size()) + index + 1;
    if (drawStatic) {
        ReportItem heading = ReportItem::makeText(QRectF(kSheetMargin, kSheetTop, width, kHeadingHeight),
                                                  QStringLiteral("附页 %1").arg(index + 1), kHeadingSize,
                                                  Qt::AlignHCenter | Qt::AlignVCenter, true);
        paintText(painter, heading, heading.text, 0);
        const qreal infoTop = kSheetTop + kHeadingHeight + 6;
        ReportItem title = ReportItem::makeText(QRectF(kSheetMargin, infoTop, width, kRowHeight), project.name(),
                                                kRowSize, Qt::AlignRight | Qt::AlignVCenter);
        paintText(painter, title, title.text, 0);
        ReportItem frame = ReportItem::makeRect(sheetBody(), kFramePen);
        paintRect(painter, frame);
        // Footers keep the rectangles they have on their form page, so their place on a sheet does
        // not follow the sheet's size.
        for (const ReportItem &footer : footers)
            paintPageNumber(painter, footer, pageNumber);
    }
    if (!drawFields)
        return;
    const qreal infoTop = kSheetTop + kHeadingHeight + 6;
    // Shares its row with the report name, this one on the left and the name on the right. Without
    // a number the text is empty and paintText draws nothing.
    ReportItem number = ReportItem::makeText(QRectF(kSheetMargin, infoTop, width, kRowHeight), this->number, kRowSize);
    paintText(painter, number, number.text, 0);
    // The first sheet names the form page it continues from; the following ones are only marked as
    // continued.
    const QString label = sheet.first ? QStringLiteral("%1（接第 %2 页）").arg(c.info.label).arg(c.info.page)
                                      : QStringLiteral("%1（续）").arg(c.info.label);
    ReportItem labelItem = ReportItem::makeText(QRectF(kSheetMargin, infoTop + kRowHeight, width, kRowHeight), label,
                                                kRowSize, Qt::AlignLeft | Qt::AlignVCenter, true);
    paintText(painter, labelItem, labelItem.text, 0);

    const QRectF area = sheetText();
    QTextOption option(Qt::AlignLeft);
    // The lines were already broken in breakIntoSheets. Wrapping again could split one in two, and
    // only the first part would be drawn.
    option.setWrapMode(QTextOption::NoWrap);
    painter.save();
    painter.setPen(Qt::black);
    // Keeps a line taller than the whole area, which still gets a sheet of its own, inside the
    // frame. Intersecting leaves a clip set by the caller in force.
    painter.setClipRect(sheetBody(), Qt::IntersectClip);
    qreal y = area.top();
    for (int i = sheet.firstLine; i < sheet.firstLine + sheet.lineCount; ++i) {
        const Line &line = c.lines.at(i);
        QTextLayout layout(c.text.mid(line.start, line.length), c.font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine only = layout.createLine();
        if (only.isValid()) {
            only.setLineWidth(area.width());
            only.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(area.left(), y));
        // Advances by the stored height, the same one the sheet was filled with.
        y += line.height;
    }
    painter.restore();
}

// Starts with empty data instead of a null pointer, so an unprepared layout simply reports 0
// pages.
ReportLayout::ReportLayout() : d(std::make_shared<Data>()) {}

ReportLayout ReportLayout::prepare(const ReportProject &project, const ReportParameters &parameters)
{
    auto data = std::make_shared<Data>();
    data->project = project;
    const QSize first = project.pageSize(0);
    // Both sides must be large enough: 300 x 400 is kept, while 299 x 800 gives sheets of 640 x
    // 903.
    const bool roomy = first.width() >= kSmallestSheet.width() && first.height() >= kSmallestSheet.height();
    data->sheetSize = roomy ? first : kDefaultPage;
    // Stops after the first page that has page numbers, taking all of that page's, so sheets do
    // not collect overlapping footers from several pages.
    for (int p = 0; p < project.pageCount() && data->footers.isEmpty(); ++p) {
        for (const ReportItem &item : project.items(p)) {
            if (item.kind == ReportItem::Kind::PageNumber)
                data->footers.append(item);
        }
    }
    if (!project.sheetNumberParam().isEmpty()) {
        const QString value = parameter(parameters, project.sheetNumberParam()).trimmed();
        if (!value.isEmpty())
            data->number = project.sheetNumberLabel() + value;
    }
    // Needs sheetSize set, since the sheets are measured against it. Parameter values are taken
    // over here, so changed values need a new prepare().
    data->prepareFields(parameters);
    ReportLayout layout;
    layout.d = std::move(data);
    return layout;
}

int ReportLayout::pageCount() const
{
    return d->pageCount();
}

int ReportLayout::formPageCount() const
{
    return int(d->pages.size());
}

QSize ReportLayout::pageSize(int page) const
{
    // Pages count from 0; an index out of range gives an invalid size, and paintPage paints
    // nothing for it.
    if (page < 0 || page >= pageCount())
        return QSize();
    return page < d->pages.size() ? d->project.pageSize(page) : d->sheetSize;
}

QString ReportLayout::name() const
{
    return d->project.name();
}

void ReportLayout::paintPage(int page, QPainter &painter, bool drawStatic, bool drawFields) const
{
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (page < d->pages.size()) {
        d->paintFormPage(page, painter, drawStatic, drawFields);
    } else {
        d->paintSheet(page - int(d->pages.size()), painter, drawStatic, drawFields);
    }
    painter.restore();
}

QList<ReportLayout::Continuation> ReportLayout::continuations() const
{
    QList<Continuation> out;
    for (const Data::Carried &c : d->carried)
        out.append(c.info);
    return out;
}

QString ReportLayout::referenceText(int sheet)
{
    // The number must be the one the sheet's heading prints, which counts from 1.
    return QStringLiteral("（续见附页 %1）").arg(sheet);
}

QString ReportLayout::parameter(const ReportParameters &parameters, const QString &name)
{
    // An exact match wins over one that differs in case, so with both "Name" and "NAME" present
    // each finds its own value. An unknown name gives an empty string, just like an empty value.
    const auto exact = parameters.constFind(name);
    if (exact != parameters.constEnd())
        return exact.value();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}
