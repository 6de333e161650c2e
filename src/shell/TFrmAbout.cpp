/*
 * Shows the about picture with the program's version drawn over it. The constructor sets up the
 * label and then runs FormCreate, which reads the version from the program file, settles which
 * picture is used and derives the label's colour and the window's size from it. Painting uses that
 * stored picture, and a left click ends the modal loop that Execute runs.
 */
#include "TFrmAbout.h"

#include "Dialogs.h"
#include "TDialogLook.h"
#include "TFileVersion.h"
#include "TSplashPicture.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The label's box over the picture.
const QRect VersionBox(323, 30, 113, 13);
constexpr int Frame = 1;

// Dark text on a light picture, light text on a dark one.
QColor textColourFor(const QImage &picture, const QRect &box)
{
    // A replacement picture may be smaller than the box, and only pixels inside the picture may be
    // read.
    const QRect area = box.intersected(picture.rect());
    if (area.isEmpty())
        return Qt::black;
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(picture.pixel(x, y));
    }
    // Compares the mean grey of the box with 128: a mean of 90 gives white text, 128 or more gives
    // black.
    return sum / (qint64(area.width()) * area.height()) < 128 ? Qt::white : Qt::black;
}

} // namespace

const QString TFrmAbout::FallbackVersion = QStringLiteral("2.0.1.1");

TFrmAbout::TFrmAbout(const QString &programPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_picture(TSplashPicture::AboutPicture())
{
    setObjectName(QStringLiteral("TFrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(VersionBox.translated(Frame, Frame));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the text reach the dialog itself, whose mouseReleaseEvent closes it.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    Label1->setFont(font);
    FormCreate(programPath);
}

void TFrmAbout::FormCreate(const QString &programPath)
{
    Label1->setText(QStringLiteral("Version ：") + GetVersionText(programPath));
    const QString bitmap = QFileInfo(programPath).absolutePath() + QStringLiteral("/about.bmp");
    if (QFileInfo(bitmap).isFile()) {
        const QImage loaded(bitmap);
        // A file that cannot be decoded leaves the built-in picture and m_builtIn as they were.
        if (!loaded.isNull()) {
            m_picture = loaded;
            m_builtIn = false;
        }
    }
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, textColourFor(m_picture, VersionBox));
    Label1->setPalette(palette);
    // The frame adds one pixel on each side, so a 400 x 300 picture gives a 402 x 302 window.
    setFixedSize(m_picture.size() + QSize(2 * Frame, 2 * Frame));
    TDialogLook::centreOnDesktop(this);
}

QString TFrmAbout::GetVersionText(const QString &programPath)
{
    const QStringList parts = TFileVersion::ReadFrom(programPath).split(QLatin1Char('.'));
    // An empty result from ReadFrom splits into a single empty part and ends here too.
    if (parts.size() != 4)
        return FallbackVersion;
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // ReadFrom lets five digits through, so 70000 gets this far and is turned down here; each
        // number must fit 16 bits.
        if (!ok || value > 0xFFFF)
            return FallbackVersion;
        numbers << QString::number(value);
    }
    return numbers.first() == QLatin1String("0") ? FallbackVersion : numbers.join(QLatin1Char('.'));
}

void TFrmAbout::Execute(const QString &programPath, QWidget *parent)
{
    TFrmAbout about(programPath, parent);
    Dialogs::exec(&about);
}

void TFrmAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past its rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(Frame, Frame, m_picture);
}

void TFrmAbout::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        accept();
}
