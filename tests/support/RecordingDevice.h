#pragma once
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <memory>

// A paint device that keeps what was drawn on it: each piece of text with
// where it landed, the lines, rectangles and images. Lets a test see what a
// page painter puts on paper without reading pixels back.
class RecordingDevice : public QPaintDevice {
public:
    struct TextRun {
        QString text;
        QPointF position;      // baseline start, device coordinates
        qreal pixelSize;
        QRectF bounds;         // device coordinates
    };

    // What was drawn; copyable, so it outlives the device.
    struct Recording {
        QList<TextRun> texts;
        int lines = 0;
        int rects = 0;
        int images = 0;
        QString allText() const;
    };

    explicit RecordingDevice(const QSize &size);
    ~RecordingDevice() override;

    QPaintEngine *paintEngine() const override;

    Recording recording;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};
