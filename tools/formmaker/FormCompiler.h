#pragma once
#include "FormKind.h"
#include "XmlDocument.h"
#include <QRectF>

// Lays out one form source (see forms/*.form.xml) into its controls, field
// map, report mapping and report pages. Throws KelvoError naming the source
// and what is wrong with it.
class FormCompiler {
public:
    static FormKind compile(const QString &sourcePath);

private:
    explicit FormCompiler(const QString &sourcePath);

    [[noreturn]] void fail(const QString &what) const;
    void readForm(const XmlElement &form);
    void readPage(const XmlElement &page);
    void readBlock(const XmlElement &block);
    void readTable(const XmlElement &table);
    qreal readRow(const XmlElement &row, qreal left, qreal width, qreal defaultHeight, bool frame);
    void readCell(const XmlElement &cell, const QRectF &box, bool frame, bool header);
    void readLabel(const XmlElement &cell, const QRectF &box, bool header);
    void readField(const XmlElement &cell, const QRectF &box);
    void addPrefixLabel(FormControl &edit);
    void addSheetNumber();
    void addMarks(const XmlElement &field, const QRectF &box);
    QString fieldLabel(const XmlElement &field, const FormControl &control, const QRectF &box) const;
    void addFooters();
    void validate() const;

    int intAttribute(const XmlElement &e, const QString &name, int defaultValue) const;
    void addItem(const ReportItem &item);

    // A column of a table's header row.
    struct HeaderCell {
        qreal left = 0;
        qreal right = 0;
        QString text;
    };

    FormKind m_kind;
    int m_page = -1;
    qreal m_y = 0;
    // Where the field being read stands: its group's caption, the header row
    // of its table, the last label before it in its row.
    QString m_groupCaption;
    QList<HeaderCell> m_header;
    QString m_rowLabel;
};
