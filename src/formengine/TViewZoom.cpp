#include "TViewZoom.h"

#include "TCreateView.h"
#include "TFrameSelPic.h"
#include "TPagePictureCache.h"
#include "TZoomStyle.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

const char *const kPlace = "kelvoPlace";          // QRect: where the builder put the control
const char *const kPagePicture = "kelvoPage";     // QString: the page's picture file
const char *const kFactor = "kelvoZoom";          // qreal, on the panel

// Edges are scaled, not sizes, so that controls that meet at 100 % still
// meet at any zoom.
QRect scaledPlace(const QRect &place, qreal factor)
{
    const int left = qRound(place.left() * factor);
    const int top = qRound(place.top() * factor);
    const int right = qRound((place.left() + place.width()) * factor);
    const int bottom = qRound((place.top() + place.height()) * factor);
    return QRect(left, top, right - left, bottom - top);
}

// The parts first, deepest first, then the control: each lays itself out
// again with its parts' new sizes (a memo's scroll bars, a list's arrow).
void setStyleOfTree(QWidget *widget, QStyle *style)
{
    const QList<QWidget *> parts = widget->findChildren<QWidget *>();
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        (*it)->setStyle(style);
    widget->setStyle(style);
}

QFont fontAt(qreal factor)
{
    QFont font = TCreateView::viewFont();
    if (factor != 1.0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    return font;
}

} // namespace

const QList<qreal> &TViewZoom::steps()
{
    static const QList<qreal> all = {0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    return all;
}

qreal TViewZoom::clamp(qreal factor)
{
    if (!std::isfinite(factor))
        return 1.0;
    return qBound(Minimum, factor, Maximum);
}

qreal TViewZoom::nextStep(qreal factor)
{
    for (qreal step : steps())
        if (step > factor + 0.001)
            return step;
    return Maximum;
}

qreal TViewZoom::previousStep(qreal factor)
{
    for (auto it = steps().crbegin(); it != steps().crend(); ++it)
        if (*it < factor - 0.001)
            return *it;
    return Minimum;
}

void TViewZoom::rememberPlace(QWidget *control)
{
    control->setProperty(kPlace, control->geometry());
}

void TViewZoom::rememberPage(QWidget *page, const QString &picture)
{
    page->setProperty(kPagePicture, picture);
}

qreal TViewZoom::factor(const QWidget *panel)
{
    const QVariant value = panel->property(kFactor);
    return value.isValid() ? value.toReal() : 1.0;
}

int TViewZoom::pageHeight(const QWidget *panel)
{
    for (const QObject *child : panel->children()) {
        const QVariant page = child->property(kPagePicture);
        if (page.isValid())
            return child->property(kPlace).toRect().height();
    }
    return 0;
}

QSize TViewZoom::baseSize(const QWidget *panel)
{
    QRect extent;
    for (const QObject *child : panel->children()) {
        const QVariant place = child->property(kPlace);
        if (place.isValid())
            extent = extent.united(place.toRect());
    }
    return QSize(extent.right() + 1, extent.bottom() + 1).expandedTo(QSize(0, 0));
}

void TViewZoom::apply(QWidget *panel, qreal factor)
{
    factor = clamp(factor);
    if (qAbs(TViewZoom::factor(panel) - factor) < 0.0001)
        return;
    const bool updates = panel->updatesEnabled();
    panel->setUpdatesEnabled(false);
    const QFont font = fontAt(factor);
    QStyle *style = factor == 1.0 ? nullptr : TZoomStyle::forFactor(factor);
    for (QObject *child : panel->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        const QVariant place = child->property(kPlace);
        if (!control || !place.isValid())
            continue;
        control->setGeometry(scaledPlace(place.toRect(), factor));
        const QVariant picture = control->property(kPagePicture);
        if (picture.isValid()) {
            // A page shows its picture at the new size when it next comes
            // on screen (one that never painted still waits for its first);
            // the documents of a kind at that zoom share it, and the old
            // size is let go then.
            const QString file = picture.toString();
            if (auto *label = qobject_cast<QLabel *>(control); label && !file.isEmpty() && !label->pixmap().isNull())
                TPagePictureCache::showWhenPainted(label, file);
            continue;
        }
        control->setFont(font);
        setStyleOfTree(control, style);
        if (auto *frame = qobject_cast<TFrameSelPic *>(control))
            frame->setScale(factor);
    }
    panel->setProperty(kFactor, factor);
    panel->setUpdatesEnabled(updates);
}
