#pragma once
#include "ReportProject.h"
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

// The pages one report prints for one set of parameters: the project's own
// pages with every field fitted into its box, followed by the continuation
// sheets (附页) of the fields that do not fit even at their smallest size.
// Nothing a parameter holds is left off: such a box shows what fits and ends
// with "（续见附页 N）", and the sheets, from sheet N on, name the field by
// its label and carry the rest page after page, each with the report's
// title, the application number, and the page number counted over all
// pages. Page numbers ("%p"/"%n" items) on the project's pages count the
// sheets too.
//
// Preparing does all the fitting and breaks the sheets into lines once;
// painting a page then lays out only what that page shows. Copies share
// their pages.
class ReportLayout {
public:
    ReportLayout();
    static ReportLayout prepare(const ReportProject &project, const ReportParameters &parameters);

    int pageCount() const;
    // The project's pages come first, then the sheets.
    int formPageCount() const;
    int sheetCount() const { return pageCount() - formPageCount(); }
    QSize pageSize(int page) const;
    QString name() const;

    // Paints one page; the painter's coordinates are the page's pixel space.
    // The sheets' frame and headings are static drawing, their text fields.
    void paintPage(int page, QPainter &painter, bool drawStatic = true, bool drawFields = true) const;

    // One field carried on continuation sheets.
    struct Continuation {
        QString param;
        QString label;
        int page = 0;        // the project page of its box, from 1
        int firstSheet = 0;  // the number of its first sheet, from 1
        int sheets = 0;
    };
    QList<Continuation> continuations() const;

    // "（续见附页 N）", the end of a box whose text goes on on sheet N.
    static QString referenceText(int sheet);
    // The value of a parameter: its name matched exactly, then without
    // regard to case, as the print program compares names.
    static QString parameter(const ReportParameters &parameters, const QString &name);

    struct Data;

private:
    std::shared_ptr<const Data> d;
};
