#pragma once
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <Qt>

// One drawing element of a report page (see ReportProject.h for the file
// format). Lines use `line`; every other kind its box `rect`.
struct ReportItem {
    enum class Kind { Line, Rect, Text, Field, Image, PageNumber };
    enum class LineStyle { Solid, Dash, Dot };

    Kind kind = Kind::Text;
    QLineF line;
    QRectF rect;
    qreal penWidth = 1.0;
    LineStyle lineStyle = LineStyle::Solid;
    QColor fill;                 // invalid: no fill

    QString text;                // static text; page number: its format
    QString param;               // field and image: the parameter's name
    QString label;               // field, image: its name for the user (continuation sheets, messages)
    QString fontFamily = QStringLiteral("宋体");
    int fontSize = 13;           // character height in pixels
    int minFontSize = 7;         // fields shrink down to this
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;

    bool isStatic() const
    {
        return kind == Kind::Line || kind == Kind::Rect || kind == Kind::Text || kind == Kind::PageNumber;
    }
    bool isText() const { return kind == Kind::Text || kind == Kind::Field || kind == Kind::PageNumber; }

    static ReportItem makeLine(qreal x1, qreal y1, qreal x2, qreal y2, qreal width = 1.0)
    {
        ReportItem i;
        i.kind = Kind::Line;
        i.line = QLineF(x1, y1, x2, y2);
        i.penWidth = width;
        return i;
    }
    static ReportItem makeRect(const QRectF &rect, qreal width = 1.0, const QColor &fill = QColor())
    {
        ReportItem i;
        i.kind = Kind::Rect;
        i.rect = rect;
        i.penWidth = width;
        i.fill = fill;
        return i;
    }
    static ReportItem makeText(const QRectF &rect, const QString &text, int size = 13,
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
    {
        ReportItem i;
        i.kind = Kind::Text;
        i.rect = rect;
        i.text = text;
        i.fontSize = size;
        i.align = align;
        i.bold = bold;
        return i;
    }
    static ReportItem makeField(const QRectF &rect, const QString &param, int size = 13,
                                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = true)
    {
        ReportItem i;
        i.kind = Kind::Field;
        i.rect = rect;
        i.param = param;
        i.fontSize = size;
        i.align = align;
        i.wrap = wrap;
        return i;
    }
    // format: "%p" stands for the page's number, "%n" for the number of pages.
    static ReportItem makePageNumber(const QRectF &rect, const QString &format, int size = 11,
                                     Qt::Alignment align = Qt::AlignCenter)
    {
        ReportItem i = makeText(rect, format, size, align);
        i.kind = Kind::PageNumber;
        return i;
    }
    static ReportItem makeImage(const QRectF &rect, const QString &param)
    {
        ReportItem i;
        i.kind = Kind::Image;
        i.rect = rect;
        i.param = param;
        return i;
    }
};
