#include "ReportProject.h"

#include "ReportProjectFile.h"
#include "ReportTextBox.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSet>

struct ReportProject::Data {
    struct Page {
        QSize size;
        QList<ReportItem> items;
    };
    QString name;
    QList<Page> pages;
};

namespace {

const QList<ReportItem> kNoItems;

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
    QPen pen(Qt::black, item.penWidth, penStyle(item.lineStyle), Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

void paintLine(QPainter &painter, const ReportItem &item)
{
    painter.setPen(itemPen(item));
    painter.drawLine(item.line);
}

void paintRect(QPainter &painter, const ReportItem &item)
{
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (item.penWidth > 0) {
        painter.setPen(itemPen(item));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect);
    }
}

void paintText(QPainter &painter, const ReportItem &item, const QString &text, bool fitted)
{
    if (text.isEmpty())
        return;
    const QFont font = ReportTextBox::makeFont(item.fontFamily, item.fontSize, item.bold);
    ReportTextBox box(item.rect, item.align, item.wrap);
    box.fit(text, font, fitted ? item.minFontSize : item.fontSize);
    painter.setPen(Qt::black);
    box.draw(painter, text, font, fitted);
}

void paintImage(QPainter &painter, const ReportItem &item, const QString &path)
{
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
    QSizeF target = QSizeF(original).scaled(item.rect.size(), Qt::KeepAspectRatio);
    QSize decode = QSizeF(original).scaled(deviceBox.size(), Qt::KeepAspectRatio).toSize();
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

} // namespace

ReportProject::ReportProject() : d(std::make_unique<Data>()) {}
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

namespace {

// The print program compares names without regard to case.
QString parameter(const ReportParameters &parameters, const QString &name)
{
    const auto exact = parameters.constFind(name);
    if (exact != parameters.constEnd())
        return exact.value();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}

} // namespace

void ReportProject::paintPage(int page, QPainter &painter, const ReportParameters &parameters,
                              bool drawStatic, bool drawFields) const
{
    if (page < 0 || page >= d->pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportItem &item : d->pages.at(page).items) {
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
            paintText(painter, item, item.text, false);
            break;
        case ReportItem::Kind::Field:
            paintText(painter, item, parameter(parameters, item.param), true);
            break;
        case ReportItem::Kind::Image:
            paintImage(painter, item, parameter(parameters, item.param));
            break;
        }
    }
    painter.restore();
}
