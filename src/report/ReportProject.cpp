/*
 * Holds a report project in memory: a title, the sheet number line, and the pages in print order,
 * each with its size and its items in the order they were added. Everything sits in one private
 * Data, so copying a project copies all its pages, while moving one hands the Data over. Loading
 * and saving go through ReportProjectFile, which fills a project with addPage and addItem and
 * reads it back through the getters.
 */
#include "ReportProject.h"

#include "ReportProjectFile.h"

#include <QSet>

struct ReportProject::Data {
    struct Page {
        QSize size;
        QList<ReportItem> items;
    };
    QString name;
    QString sheetNumberLabel;
    QString sheetNumberParam;
    QList<Page> pages;
};

namespace {

// items() returns a reference, so its answer for a page that does not exist must outlive the call.
const QList<ReportItem> kNoItems;

} // namespace

ReportProject::ReportProject() : d(std::make_unique<Data>()) {}
// Defined here, where Data is complete; the unique_ptr cannot delete it from the header. The moves
// below leave the source without Data, so it may then only be assigned to or destroyed.
ReportProject::~ReportProject() = default;
ReportProject::ReportProject(ReportProject &&) noexcept = default;
ReportProject &ReportProject::operator=(ReportProject &&) noexcept = default;
ReportProject::ReportProject(const ReportProject &other) : d(std::make_unique<Data>(*other.d)) {}

ReportProject &ReportProject::operator=(const ReportProject &other)
{
    if (this != &other)
        d = std::make_unique<Data>(*other.d);
    return *this;
}

ReportProject ReportProject::load(const QString &path)
{
    return ReportProjectFile::read(path);
}

void ReportProject::save(const QString &path) const
{
    ReportProjectFile::write(*this, path);
}

QString ReportProject::name() const
{
    return d->name;
}

void ReportProject::setName(const QString &name)
{
    d->name = name;
}

QString ReportProject::sheetNumberLabel() const
{
    return d->sheetNumberLabel;
}

QString ReportProject::sheetNumberParam() const
{
    return d->sheetNumberParam;
}

void ReportProject::setSheetNumber(const QString &label, const QString &param)
{
    d->sheetNumberLabel = label;
    d->sheetNumberParam = param;
}

int ReportProject::pageCount() const
{
    return d->pages.size();
}

QSize ReportProject::pageSize(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return QSize();
    return d->pages.at(page).size;
}

int ReportProject::addPage(const QSize &size)
{
    d->pages.append(Data::Page{size, {}});
    return d->pages.size() - 1;
}

void ReportProject::addItem(int page, const ReportItem &item)
{
    // An item for a page that does not exist is dropped silently, so addPage must come first.
    if (page >= 0 && page < d->pages.size())
        d->pages[page].items.append(item);
}

const QList<ReportItem> &ReportProject::items(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return kNoItems;
    return d->pages.at(page).items;
}

QStringList ReportProject::parameterNames() const
{
    QStringList names;
    // The set only answers whether a name was met; the list keeps the order. Names are compared
    // with case, so "Content" and "content" would both be listed.
    QSet<QString> seen;
    for (const Data::Page &p : d->pages) {
        for (const ReportItem &i : p.items) {
            if (!i.isStatic() && !seen.contains(i.param)) {
                seen.insert(i.param);
                names.append(i.param);
            }
        }
    }
    return names;
}
