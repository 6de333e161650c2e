/*
 * Lets the user pick a JPEG file, shows the picture and keeps its path. A picture arrives in one
 * of two ways: setPicturePath starts a background load and returns at once, while the browse
 * button waits in a nested event loop for the decoded image. Both end in showPicture, which stores
 * the pixmap and has showShownPicture draw it at its own size or fitted. A serial number shared by
 * both ways lets a late background result be recognised and dropped. The parts' geometry goes
 * through scaled(), so a new zoom needs only another layoutParts.
 */
#include "TFrameSelPic.h"
#include "PlatformFiles.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TFrmPicture.h"
#include "TPictureLoader.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

bool s_fitByDefault = false;
// Receives the new choice after each click on the fit button. It may be empty; the choice then
// reaches only frames built later in the same run.
std::function<void(bool)> s_keepFit;
}

void TFrameSelPic::setFitPreference(bool fit, std::function<void(bool)> keep)
{
    s_fitByDefault = fit;
    s_keepFit = std::move(keep);
}

TFrameSelPic::TFrameSelPic(QWidget *parent)
    : QFrame(parent),
      Panel1(new QFrame(this)),
      LabelPicPath(new QLabel(QStringLiteral("选择图片文件："), Panel1)),
      LEPicPath(new QLineEdit(Panel1)),
      SpeedButton1(new QToolButton(Panel1)),
      BtnFit(new QToolButton(Panel1)),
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
    BtnFit->setObjectName(QStringLiteral("BtnFit"));
    BtnFit->setText(QStringLiteral("适合"));
    BtnFit->setToolTip(QStringLiteral("适合：整幅图片缩放到框中；再点一下按原大小显示"));
    BtnFit->setCheckable(true);
    BtnFit->setChecked(s_fitByDefault);
    BtnFit->setAutoRaise(true);
    // A switch of how the picture shows, not a field: no stop for the Tab key.
    BtnFit->setFocusPolicy(Qt::NoFocus);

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
    // Both the label and the viewport are watched: a double click may land beside a small picture,
    // and the viewport's own Resize event is what refits a fitted one.
    Image->installEventFilter(this);
    ScrollBox1->viewport()->installEventFilter(this);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ErrorGuard::run([this] { SpeedButton1Click(); }); });
    connect(BtnFit, &QToolButton::clicked, this,
            [this](bool fit) { ErrorGuard::run([this, fit] { BtnFitClick(fit); }); });

    resize(kDesignWidth, kDesignHeight);
    // Qt holds back the resize event of a widget not yet shown, so the parts are placed here once
    // by hand.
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
    // Even an empty or missing path takes a new serial, so a load still running for an earlier
    // path finds its number outdated. A load started as serial 4, for example, does nothing once
    // another call has made m_serial 5.
    const quint64 serial = ++m_serial;
    clearPicture();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    TPictureLoader *loader = TPictureLoader::start(path);
    connect(loader, &TPictureLoader::finished, this, [this, serial](const QImage &image) {
        // A file that cannot be decoded gives a null image: its path stays in the field and the
        // frame stays empty.
        if (serial == m_serial && !image.isNull())
            showPicture(image);
    });
}

bool TFrameSelPic::hasPicture() const
{
    return !m_picture.isNull();
}

QSize TFrameSelPic::pictureSize() const
{
    return m_picture.size();
}

bool TFrameSelPic::fitted() const
{
    return BtnFit->isChecked();
}

void TFrameSelPic::setFitted(bool fit)
{
    // setChecked does not emit clicked, so a call from the program never reaches BtnFitClick and
    // leaves the kept preference alone.
    BtnFit->setChecked(fit);
    showShownPicture();
}

void TFrameSelPic::BtnFitClick(bool fit)
{
    setFitted(fit);
    s_fitByDefault = fit;
    if (s_keepFit)
        s_keepFit(fit);
}

void TFrameSelPic::setScale(qreal scale)
{
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    layoutParts();
}

void TFrameSelPic::ImageDblClick()
{
    if (!m_picture.isNull())
        TFrmPicture::open(m_picture, LEPicPath->text(), window());
}

bool TFrameSelPic::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && hasPicture()) {
        ErrorGuard::run([this] { ImageDblClick(); });
        return true;
    }
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize && fitted())
        showShownPicture();
    return QFrame::eventFilter(watched, event);
}

// Shows the open dialog until a picture loads or the user cancels; the path
// keeps its text after every failed attempt. The chosen path is kept as the
// system writes it ("\\" on Windows): the user reads it in the field, and the
// data file and the picture page's address carry it.
void TFrameSelPic::SpeedButton1Click()
{
    // The frame can be destroyed while the dialog, the decoding loop or the message is open. self
    // then turns null, so it is tested after each of them before any member is touched.
    QPointer<TFrameSelPic> self(this);
    for (;;) {
        const QString current = LEPicPath->text();
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        const QString chosen = Dialogs::openFile(this, QStringLiteral("打开"), folder, dialogFilter());
        if (!self || chosen.isEmpty())
            return;
        const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
        // The field may hold forward slashes from setPicturePath, so both sides are compared in
        // native form. Picking the file already named ends here without a new load.
        if (path == QDir::toNativeSeparators(current))
            return;
        QString problem;
        QImage image = decodeResponsively(path, &problem);
        if (!self)
            return;
        if (!image.isNull()) {
            // Outdates a background load from setPicturePath that may still be running and would
            // otherwise replace the picture just chosen.
            ++m_serial;
            showPicture(std::move(image));
            LEPicPath->setText(path);
            return;
        }
        Dialogs::message(QStringLiteral("无法载入图片文件，请重试！\r\n%1\r\n%2")
                             .arg(PlatformFiles::displayPath(path), problem));
        if (!self)
            return;
    }
}

QImage TFrameSelPic::decodeResponsively(const QString &path, QString *problem)
{
    QImage result;
    QEventLoop loop;
    TPictureLoader *loader = TPictureLoader::start(path);
    // With loop as the context object the connection ends when this function returns, so the
    // lambda cannot reach the locals it captures by reference after they are gone.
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
    m_picture = QPixmap::fromImage(std::move(image));
    showShownPicture();
    emit pictureChanged();
}

// At its own size, or scaled whole into the scroll box's view (sharp on a
// screen of more device pixels too), with its proportions kept.
void TFrameSelPic::showShownPicture()
{
    if (m_picture.isNull())
        return;
    // Fitted mode turns both bars off: a bar that appeared would shrink the viewport, and its
    // Resize event would start another fitting with less room.
    const Qt::ScrollBarPolicy bars = fitted() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ScrollBox1->setHorizontalScrollBarPolicy(bars);
    ScrollBox1->setVerticalScrollBarPolicy(bars);
    if (!fitted()) {
        Image->setPixmap(m_picture);
        Image->resize(m_picture.size());
        return;
    }
    const QSize room = ScrollBox1->viewport()->size();
    // A 600 by 600 picture in a 382 by 185 view is shown at 185 by 185; at a device pixel ratio of
    // 2 its pixmap has 370 by 370 pixels while the label stays 185 by 185. The lower bound of 1
    // matters for very flat pictures: 4000 by 10 would otherwise round to a height of 0 and give a
    // null pixmap.
    const QSize shown = m_picture.size().scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatioF();
    QPixmap fitted = m_picture.scaled(shown * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    Image->setPixmap(fitted);
    Image->resize(shown);
}

void TFrameSelPic::clearPicture()
{
    // Without a picture there is nothing to empty, and pictureChanged is not emitted for a change
    // that did not happen.
    if (m_picture.isNull())
        return;
    m_picture = QPixmap();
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
    const int panel = scaled(kPanelHeight);
    Panel1->setGeometry(0, 0, w, panel);
    LabelPicPath->setGeometry(scaled(8), scaled(8), qMax(0, w - scaled(16) - scaled(52)), scaled(14));
    // Subtracting from the width keeps the design's distance to the right edge: at scale 1 and a
    // width of 500 the button starts at 500 - 54 = 446. The parts that stretch are held at 0 or
    // more, since a narrow frame would give them a negative width.
    BtnFit->setGeometry(w - scaled(kDesignWidth - 328), scaled(3), scaled(47), scaled(19));
    LEPicPath->setGeometry(scaled(8), scaled(24), qMax(0, w - scaled(kDesignWidth - 321)), scaled(21));
    SpeedButton1->setGeometry(w - scaled(kDesignWidth - 328), scaled(24), scaled(47), scaled(22));
    ScrollBox1->setGeometry(0, panel, w, qMax(0, height() - panel));
}
