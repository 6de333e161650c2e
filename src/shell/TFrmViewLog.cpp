/*
 * Shows a log file as a scrolling list in a fixed-size dialog and lets the user save a copy of it
 * or clear it. LoadFromFile hands a path to the TLogLines model, and ListBox1 draws its rows from
 * that model. Menu items click the buttons, and the buttons run the handlers, so both routes share
 * one path. The handlers work on the list through m_lines and record what was done through m_log.
 * Clearing also empties that log's own file and loads it again.
 */
#include "TFrmViewLog.h"
#include "ProductTitle.h"
#include "PlatformFiles.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TLogLines.h"
#include "TSysLog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 524;
constexpr int ClientHeight = 310;
constexpr int ItemHeight = 13;
// Wider than the 524 px client area, so the list has a horizontal range to scroll over.
constexpr int ScrollExtent = 800;

QFont songFont()
{
    QFont font(QStringLiteral("宋体"));
    // A size in pixels does not change with the screen's DPI, which keeps the text in step with
    // the fixed ItemHeight.
    font.setPixelSize(13);
    return font;
}

} // namespace

// Keeps a reference to the log, which must therefore outlive the dialog. No path is given to the
// list here; that is left to LoadFromFile.
TFrmViewLog::TFrmViewLog(TSysLog &log)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_log(log)
{
    setObjectName(QStringLiteral("TFrmViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));
    setFont(songFont());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Holds the dialog at its layout's size hint, so the fixed client widget plus the menu bar
    // decide how large the window is.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CreateMenu();
    layout->setMenuBar(MainMenu1);

    auto *client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    CreateHeader();
    clientLayout->addWidget(HeaderControl1);

    m_lines = new TLogLines(this);
    // A list box of lines 13 px high, 800 px wide to scroll: a one-column
    // table, whose rows of one fixed height cost nothing to lay out however
    // many millions a log has (a list view lays out every row again as rows come).
    ListBox1 = new QTableView(client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(m_lines);
    ListBox1->horizontalHeader()->hide();
    UseFreshRowHeader();
    ListBox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox1->horizontalHeader()->setDefaultSectionSize(ScrollExtent);
    ListBox1->setShowGrid(false);
    ListBox1->setWordWrap(false);
    ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    clientLayout->addWidget(ListBox1, 1);

    CreateButtons();
    clientLayout->addWidget(Panel1);
    layout->addWidget(client);
}

void TFrmViewLog::CreateMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    MenuSave = file->addAction(QStringLiteral("保存(&S)..."));
    MenuSave->setObjectName(QStringLiteral("MenuSave"));
    MenuClear = file->addAction(QStringLiteral("清空(&C)"));
    MenuClear->setObjectName(QStringLiteral("MenuClear"));
    file->addSeparator();
    MenuExit = file->addAction(QStringLiteral("退出(&X)"));
    MenuExit->setObjectName(QStringLiteral("MenuExit"));
}

void TFrmViewLog::CreateHeader()
{
    // This model has no rows and serves only to supply the four captions. The header is separate
    // from ListBox1, so it does not move when the list scrolls sideways.
    auto *model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"),
                                      QStringLiteral("操作"), QStringLiteral("对象")});
    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setModel(model);
    HeaderControl1->setFixedHeight(20);
    HeaderControl1->setSectionsMovable(false);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setStretchLastSection(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths add up to 420 px; as the last section is not stretched, 104 px of the 524 px
    // client width stay empty on the right.
    const int widths[] = {70, 80, 70, 200};
    for (int i = 0; i < 4; ++i) {
        HeaderControl1->setSectionResizeMode(i, QHeaderView::Fixed);
        HeaderControl1->resizeSection(i, widths[i]);
    }
}

// Must run after CreateMenu, because it connects the actions made there.
void TFrmViewLog::CreateButtons()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(Panel1);
    row->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("清空"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("保存"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("关闭"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3}) {
        // Qt makes push buttons in a dialog auto-default, so a focused one would take over Enter;
        // with this off, BitBtn3 stays the default.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    BitBtn3->setDefault(true);
    // A hidden panel takes no room in the layout, which leaves the list 290 of the 310 px below
    // the 20 px header.
    Panel1->hide();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BitBtn2Click(); }); });
    // Accepting only hides the dialog; the loaded lines stay until ReleaseLines is called.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    // The menu items press the buttons.
    connect(MenuClear, &QAction::triggered, BitBtn1, &QPushButton::click);
    // click() works on a hidden button but does nothing on a disabled one, so disabling a button
    // also stops its menu item.
    connect(MenuSave, &QAction::triggered, BitBtn2, &QPushButton::click);
    connect(MenuExit, &QAction::triggered, BitBtn3, &QPushButton::click);
}

void TFrmViewLog::LoadFromFile(const QString &path)
{
    m_lines->Open(path);
}

void TFrmViewLog::ReleaseLines()
{
    // Released before the header is replaced, since a new header makes room for whatever rows the
    // model has at that moment.
    m_lines->Release();
    // The row header keeps room for every row it once had (tens of megabytes
    // for a large log) until it goes.
    UseFreshRowHeader();
}

void TFrmViewLog::UseFreshRowHeader()
{
    auto *rows = new QHeaderView(Qt::Vertical, ListBox1);
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ItemHeight);
    // The table deletes the header it had, which was its child, and gives the new one its model.
    ListBox1->setVerticalHeader(rows);
}

QStringList TFrmViewLog::Lines() const
{
    return m_lines->AllLines();
}

void TFrmViewLog::BitBtn1Click()
{
    if (Dialogs::destructiveQuestion(QStringLiteral("您确实要清空日志吗？"), productTitle(),
                                     Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    // The file is emptied first, so a failed write leaves the list showing
    // what the file still holds.
    TSysLog::WriteLines(m_log.LogPath(), QStringList());
    m_lines->Release();
    // The cleared log does not stay empty: its first new entry records the clearing.
    m_log.WriteLog(QStringLiteral("清空"), QStringLiteral("日志"));
    // Flushed before the reload, which reads the file, so that the new entry shows in the list.
    m_log.Flush();
    LoadFromFile(m_log.LogPath());
}

void TFrmViewLog::BitBtn2Click()
{
    const QString path = Dialogs::saveFile(this, QStringLiteral("另存为"), QString(),
                                           QStringLiteral("Log File|*.log|All File|*.*"), QString(),
                                           QStringLiteral("log"));
    // An empty path means no file was chosen: nothing is copied or logged.
    if (path.isEmpty())
        return;
    m_lines->SaveCopy(path);
    // Logged after the copy is made, so the entry about this save comes later than the lines being
    // copied.
    m_log.WriteLog(QStringLiteral("保存"), QStringLiteral("日志（") + PlatformFiles::displayPath(path) + QStringLiteral("）"));
}

// Centres the dialog at each show event, so a reused dialog returns to the middle even if the user
// had moved it. Without a primary screen it stays where it is.
void TFrmViewLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
