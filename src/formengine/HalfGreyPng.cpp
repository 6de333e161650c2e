#include "HalfGreyPng.h"

#include <QFile>

#ifdef KELVO_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Each 2×2 block of two rows the rounded mean, as the general reduction gives it.
void reduceRows(const uchar *top, const uchar *bottom, uchar *out, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = uchar((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) / 4);
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE *file = nullptr;

    ~Reader()
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

// Faults end the reading quietly: the general reader then has its say.
void fault(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warning(png_structp, png_const_charp) {}

void readFromFile(png_structp png, png_bytep data, size_t length)
{
    auto *file = static_cast<FILE *>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length)
        png_error(png, "short read");
}

// The reading itself; every libpng fault jumps back to here and gives null.
// Kept apart from anything with a destructor between setjmp and longjmp.
bool readInto(Reader &r, const QSize &pixels, QImage &reduced, std::vector<png_byte> &rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, r.file, readFromFile);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (colour != PNG_COLOR_TYPE_GRAY || depth != 8 || interlace != PNG_INTERLACE_NONE
        || png_get_valid(r.png, r.info, PNG_INFO_tRNS) || width != png_uint_32(2 * pixels.width())
        || height != png_uint_32(2 * pixels.height()))
        return false;
    reduced = QImage(pixels, QImage::Format_Grayscale8);
    if (reduced.isNull())
        return false;
    rows.resize(size_t(width) * 2);
    for (int y = 0; y < pixels.height(); ++y) {
        png_read_row(r.png, rows.data(), nullptr);
        png_read_row(r.png, rows.data() + width, nullptr);
        reduceRows(rows.data(), rows.data() + width, reduced.scanLine(y), pixels.width());
    }
    png_read_end(r.png, nullptr);
    return true;
}

} // namespace

QImage HalfGreyPng::read(const QString &path, const QSize &pixels)
{
    if (pixels.isEmpty())
        return QImage();
    Reader r;
    r.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!r.file)
        return QImage();
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, r.file) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
        return QImage();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fault, warning);
    if (!r.png)
        return QImage();
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        return QImage();
    png_set_sig_bytes(r.png, 8);
    QImage reduced;
    std::vector<png_byte> rows;
    if (!readInto(r, pixels, reduced, rows))
        return QImage();
    return reduced;
}

#else

// Without libpng at build time every picture is read the general way.
QImage HalfGreyPng::read(const QString &, const QSize &)
{
    return QImage();
}

#endif
