#pragma once
#include <QMap>
#include <QSize>
#include <QString>
#include <QList>
#include <memory>

class QPainter;

// Report parameters: name -> text, as the print program sets them.
using ReportParameters = QMap<QString, QString>;

// A report project "rave.rav": the pages of a printed form in the view
// template's pixel space, their static drawing, and text fields bound to
// report parameter names.
class ReportProject {
public:
    ReportProject();
    ~ReportProject();
    ReportProject(ReportProject &&) noexcept;
    ReportProject &operator=(ReportProject &&) noexcept;

    // Throws KelvoError: a missing file names the file; a malformed one gives
    // the parser's text.
    static ReportProject load(const QString &path);

    int pageCount() const;
    // Size of a page in template pixels.
    QSize pageSize(int page) const;
    // Paints one page with its fields filled from parameters. The painter's
    // coordinate system is the page's pixel space; scale it to the device
    // before calling. Text is drawn as text.
    void paintPage(int page, QPainter &painter, const ReportParameters &parameters,
                   bool drawStatic = true, bool drawFields = true) const;

    struct Data;
private:
    std::unique_ptr<Data> d;
};
