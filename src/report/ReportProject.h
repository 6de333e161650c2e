#pragma once
#include "ReportItem.h"
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

class QPainter;

// The report project "rave.rav": the printed pages of one form kind.
//
// File format. An XML document, written in GB2312 like every file of the
// system (any encoding its declaration names is read). All numbers are
// decimal; coordinates and sizes are in the view template's pixel space
// (a page is 903 pixels high), x to the right and y down from the page's
// top left corner, fractions allowed.
//
//   <report version="1" name="药品广告审查申请表">
//     <sheets idlabel="申请编号：" idparam="PDAID"/>
//     <page width="640" height="903">
//       <line x1=".." y1=".." x2=".." y2=".." width="1" style="solid|dash|dot"/>
//       <rect x=".." y=".." w=".." h=".." width="1" fill="#rrggbb"/>
//       <text x=".." y=".." w=".." h=".." font="宋体" size="13" bold="1"
//             align="left|center|right" valign="top|middle|bottom"
//             wrap="1">静态文字</text>
//       <field param="UnitName1" label="申请单位名称" x=".." y=".." w=".." h=".."
//              font="宋体" size="13" bold="0" align="left" valign="middle"
//              wrap="1" minsize="7"/>
//       <image param="AdvPic" label="广告样稿" x=".." y=".." w=".." h=".."/>
//       <pagenumber x=".." y=".." w=".." h=".." size="11">第 %p 页 共 %n 页</pagenumber>
//     </page>
//     ...
//   </report>
//
// - "report": the document element; "version" must be 1 when present,
//   "name" is the report's title (free text). Its "page" children are the
//   pages in print order; other children are ignored.
// - "sheets" (optional, the first one counts): what the continuation sheets
//   print besides the title: "idlabel" followed by the value of the
//   parameter "idparam", the application number (nothing when either is
//   empty).
// - "page": "width" and "height" (required, above 0). Its children are drawn
//   in document order; unknown elements are ignored.
// - "line": a straight line from (x1, y1) to (x2, y2); pen "width" (default
//   1), "style" solid (default), dash or dot.
// - "rect": a rectangle; "width" is the frame's pen (default 1, 0 for none),
//   "fill" an optional colour "#rrggbb" painted under the frame.
// - "text": static text, the element's text content; line breaks in it are
//   kept. "font" (default 宋体), "size" the character height in pixels
//   (default 13), "bold" 1 or 0 (default 0), "align" (default left),
//   "valign" (default middle), "wrap" 1 or 0 (default 0; a line wider than
//   the box wraps either way).
// - "field": text bound to a report parameter by its name "param" (required;
//   matched exactly first, then without regard to case); a parameter that is
//   not set prints nothing. Same font and alignment attributes as "text"; the
//   text is fitted into the box: wrapped where a line is wider than the box,
//   and shrunk down to "minsize" (default 7, never above "size") while it is
//   still too tall. What does not fit even then goes on continuation sheets
//   after the last page (see ReportLayout), where "label" (default: the
//   parameter's name) names the field.
// - "image": a picture file whose path the parameter "param" holds, scaled to
//   fit the box with its aspect ratio kept and centred; a missing or
//   unreadable file prints nothing (the print program asks first). "label"
//   names the picture for the user.
// - "pagenumber": static text whose "%p" becomes the page's number and "%n"
//   the number of pages, continuation sheets included; the same attributes
//   as "text". The continuation sheets repeat the first page's page numbers.
// - "text", "field", "image" and "pagenumber" need x, y, w, h with w and h
//   above 0.
// - Every number lies between -100000 and 100000 (sizes from 1 to 1000),
//   and page sizes above 0; anything else, including numbers too large for
//   an integer or "nan", makes the file malformed.
//
// Static drawing is "line", "rect", "text" and "pagenumber"; fields are
// "field" and "image". The page pictures of the on-screen form are the
// static drawing alone; the printed form is both, or the fields alone on
// pre-printed paper.
//
// Parameters are what the print program sets: one per key of the kind's
// section "print" in dataprint.ini (the text of the element it names; the
// shipped forms use the field's own name, e.g. UnitName1, OwnerName2,
// GenericName, AdvCode, Content, AdvPic), and the ones it derives: CheckDigit
// (the save stamp in clear text), PDAID (without its three-character prefix),
// the marks SHI, SHENG, WEN, WEB from advClass and CFY, FCFY from DrugClass,
// Row<n> (certificate n handed in) and CertificateTitle<n> (a further
// certificate's title). A mark holds "√" or a blank.

// Report parameters: name -> text, as the print program sets them.
using ReportParameters = QMap<QString, QString>;

class ReportProject {
public:
    ReportProject();
    ~ReportProject();
    ReportProject(ReportProject &&) noexcept;
    ReportProject &operator=(ReportProject &&) noexcept;
    ReportProject(const ReportProject &);
    ReportProject &operator=(const ReportProject &);

    // Throws KelvoError: a missing file names the file; a malformed one gives
    // the parser's text; a file that breaks the format names the page and the
    // element.
    static ReportProject load(const QString &path);
    // Writes the project in the format above, GB2312. Throws KelvoError.
    void save(const QString &path) const;

    QString name() const;
    void setName(const QString &name);
    // The application number line of the continuation sheets.
    QString sheetNumberLabel() const;
    QString sheetNumberParam() const;
    void setSheetNumber(const QString &label, const QString &param);

    int pageCount() const;
    // Size of a page in template pixels.
    QSize pageSize(int page) const;
    // Appends a page of the given size; returns its index.
    int addPage(const QSize &size);
    void addItem(int page, const ReportItem &item);
    const QList<ReportItem> &items(int page) const;
    // Every parameter a field or image of any page names, in page order,
    // each once.
    QStringList parameterNames() const;

    struct Data;
private:
    std::unique_ptr<Data> d;
};
