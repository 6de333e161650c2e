#include "TFrameSelPic.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TPictureLoader.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

namespace {
constexpr int kDesignWidth = 382;
constexpr int kDesignHeight = 242;
constexpr int kPanelHeight = 57;

QFont frameFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    return font;
}
}

TFrameSelPic::TFrameSelPic(QWidget *parent)
    : QFrame(parent),
      Panel1(new QFrame(this)),
      LabelPicPath(new QLabel(QStringLiteral("选择图片文件："), Panel1)),
      LEPicPath(new QLineEdit(Panel1)),
      SpeedButton1(new QToolButton(Panel1)),
      ScrollBox1(new QScrollArea(this)),
      Image(new QLabel)
{
    setObjectName(QStringLiteral("TFrameSelPic"));
    setFont(frameFont());
    setFrameShape(QFrame::NoFrame);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    LabelPicPath->setObjectName(QStringLiteral("LabelPicPath"));
    LabelPicPath->setBuddy(LEPicPath);
    LEPicPath->setObjectName(QStringLiteral("LEPicPath"));
    LEPicPath->setReadOnly(true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("浏览"));
    SpeedButton1->setAutoRaise(true);

    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The picture is looked at, not typed into: no stop for the Tab key.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->resize(0, 0);
    ScrollBox1->setWidget(Image);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ErrorGuard::run([this] { SpeedButton1Click(); }); });

    resize(kDesignWidth, kDesignHeight);
    layoutParts();
}

QString TFrameSelPic::dialogFilter()
{
    return QStringLiteral("JPEG Image File (*.jpg)|*.jpg");
}

QString TFrameSelPic::picturePath() const
{
    return LEPicPath->text();
}

void TFrameSelPic::setPicturePath(const QString &path)
{
    LEPicPath->setText(path);
    const quint64 serial = ++m_serial;
    clearPicture();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    TPictureLoader *loader = TPictureLoader::start(path);
    connect(loader, &TPictureLoader::finished, this, [this, serial](const QImage &image) {
        if (serial == m_serial && !image.isNull())
            showPicture(image);
    });
}

bool TFrameSelPic::hasPicture() const
{
    return !Image->pixmap().isNull();
}

QSize TFrameSelPic::pictureSize() const
{
    return Image->pixmap().size();
}

// Shows the open dialog until a picture loads or the user cancels; the path
// keeps its text after every failed attempt.
void TFrameSelPic::SpeedButton1Click()
{
    QPointer<TFrameSelPic> self(this);
    for (;;) {
        const QString current = LEPicPath->text();
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        const QString chosen = Dialogs::openFile(this, QStringLiteral("打开"), folder, dialogFilter());
        if (!self || chosen.isEmpty())
            return;
        const QString path = QFileInfo(chosen).absoluteFilePath();
        if (path == current)
            return;
        QString problem;
        QImage image = decodeResponsively(path, &problem);
        if (!self)
            return;
        if (!image.isNull()) {
            ++m_serial;
            showPicture(std::move(image));
            LEPicPath->setText(path);
            return;
        }
        Dialogs::message(QStringLiteral("无法载入图片文件，请重试！\r\n%1\r\n%2")
                             .arg(QDir::toNativeSeparators(path), problem));
        if (!self)
            return;
    }
}

QImage TFrameSelPic::decodeResponsively(const QString &path, QString *problem)
{
    QImage result;
    QEventLoop loop;
    TPictureLoader *loader = TPictureLoader::start(path);
    connect(loader, &TPictureLoader::finished, &loop, [&](const QImage &image, const QString &why) {
        result = image;
        *problem = why;
        loop.quit();
    });
    // Painting and timers go on; the user's input waits until the picture is in.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

void TFrameSelPic::showPicture(QImage image)
{
    Image->setPixmap(QPixmap::fromImage(std::move(image)));
    Image->resize(Image->pixmap().size());
    emit pictureChanged();
}

void TFrameSelPic::clearPicture()
{
    if (Image->pixmap().isNull())
        return;
    Image->clear();
    Image->resize(0, 0);
    emit pictureChanged();
}

void TFrameSelPic::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

// The design's anchors: the path field stretches, the button keeps to the
// right edge, the scroll box fills what is left below the panel.
void TFrameSelPic::layoutParts()
{
    const int w = width();
    Panel1->setGeometry(0, 0, w, kPanelHeight);
    LabelPicPath->setGeometry(8, 8, qMax(0, w - 16), 14);
    LEPicPath->setGeometry(8, 24, qMax(0, w - (kDesignWidth - 321)), 21);
    SpeedButton1->setGeometry(w - (kDesignWidth - 328), 24, 47, 22);
    ScrollBox1->setGeometry(0, kPanelHeight, w, qMax(0, height() - kPanelHeight));
}
