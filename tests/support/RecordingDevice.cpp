/*
 * Counts and stores painting calls instead of producing pixels. QPainter asks the device for its
 * engine and its metrics, then sends the drawing to the engine, which writes straight into the
 * device's public recording. One engine serves every painter on the device, so results add up over
 * successive paintings.
 */
#include "RecordingDevice.h"

#include <QFontMetricsF>
#include <QTextItem>

// Keeps a plain pointer to the device that owns it, so it must not outlive that device.
class RecordingDevice::Engine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating operations through other calls, and
    // leaves applying the transform to the engine.
    explicit Engine(RecordingDevice *device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    // Has to return true, or the painter would not become active.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++m_device->recording.images; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        ++m_device->recording.images;
    }
    // Adds the number of lines in the call, not the number of calls; the rectangles below work the
    // same way.
    void drawLines(const QLineF *, int lineCount) override { m_device->recording.lines += lineCount; }
    void drawLines(const QLine *, int lineCount) override { m_device->recording.lines += lineCount; }
    void drawRects(const QRectF *, int rectCount) override { m_device->recording.rects += rectCount; }
    void drawRects(const QRect *, int rectCount) override { m_device->recording.rects += rectCount; }
    // Paths and polygons are accepted but leave no trace in the recording.
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform t = painter()->transform();
        const QFontMetricsF fm(item.font());
        // The point is the start of the baseline and y grows downwards, so the box begins one
        // ascent above it. With p (10,100), width 40, ascent 12 and descent 3 it starts at (10,88)
        // and measures 40 by 15.
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Stores device coordinates: at a scale of 2 the box above becomes (20,176), 80 by 30, and
        // a 16 pixel font counts as 32. Under a rotation mapRect gives the enclosing upright
        // rectangle.
        m_device->recording.texts.append({item.text(), t.map(p), item.font().pixelSize() * t.m22(), t.mapRect(local)});
        Q_UNUSED(fm);
    }

private:
    RecordingDevice *m_device;
};

RecordingDevice::RecordingDevice(const QSize &size) : m_size(size), m_engine(std::make_unique<Engine>(this)) {}

// Defined here because destroying the unique_ptr needs the complete Engine type.
RecordingDevice::~RecordingDevice() = default;

QPaintEngine *RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

// Joins the runs in the order they were drawn, with nothing between them.
QString RecordingDevice::Recording::allText() const
{
    QString all;
    for (const TextRun &t : texts)
        all += t.text;
    return all;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dots per inch, 25.4 / 96 in whole numbers: 960 pixels give 254 mm, and
        // 100 pixels give 26 because the fraction is dropped.
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // Must agree with the millimetre sizes above, which assume the same resolution.
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return 1 * QPaintDevice::devicePixelRatioFScale();
    }
    return 0;
}
