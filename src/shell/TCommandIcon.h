#pragma once
#include <QIcon>
#include <QIconEngine>

// The pictures of the commands, drawn in code at whatever size is asked for
// (no image file is decoded), and the disabled look is drawn, not faded.
class TCommandIcon : public QIconEngine {
public:
    enum Glyph {
        New, Open, Save, SaveAs, Print, Cut, Copy, Paste, Delete, Undo,
        Web, Mail, Export, Update, Log, Settings, Cascade, TileHorizontal, TileVertical,
        About, Refresh, Close, Exit,
        // Standard pictures of the main window (see TAppStyle).
        Folder, File, MoreRight, MoreDown
    };

    static QIcon Make(Glyph glyph);

    explicit TCommandIcon(Glyph glyph) : m_glyph(glyph) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new TCommandIcon(m_glyph); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override { return QStringLiteral("TCommandIcon"); }

private:
    Glyph m_glyph;
};
