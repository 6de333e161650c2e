#pragma once
#include <QIcon>
#include <QIconEngine>

// The pictures of the commands, drawn in code at whatever size is asked for,
// and the disabled look is drawn, not faded. The toolbar's size is drawn once
// when the program is built and carried as a resource (StoredPath), so that
// start-up neither decodes image files nor draws.
class TCommandIcon : public QIconEngine {
public:
    enum Glyph {
        New, Open, Save, SaveAs, Print, Cut, Copy, Paste, Delete, Undo,
        Web, Mail, Export, Update, Log, Settings, Cascade, TileHorizontal, TileVertical,
        About, Refresh, Close, Exit,
        // Standard pictures of the main window (see TAppStyle).
        Folder, File, MoreRight, MoreDown
    };

    static constexpr int GlyphCount = MoreDown + 1;
    // The stored pictures: for each glyph in order, its normal and its
    // disabled look, StoredSide pixels square, QImage::Format_ARGB32_Premultiplied.
    static constexpr const char *StoredPath = ":/kelvo/commands.argb32";
    static constexpr int StoredSide = 24;
    static constexpr QIcon::Mode StoredModes[] = {QIcon::Normal, QIcon::Disabled};

    static QIcon Make(Glyph glyph);

    explicit TCommandIcon(Glyph glyph) : m_glyph(glyph) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new TCommandIcon(m_glyph); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override { return QStringLiteral("TCommandIcon"); }

private:
    Glyph m_glyph;
};
