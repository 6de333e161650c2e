/*
 * Shows a tree of folders and gives back the selected one as a native path. The constructor ties
 * the view to the model, loads folders as they are expanded and starts at the user's home folder.
 * SelectPath and SelectedPath both work through the view's current index, so the tree itself holds
 * the choice and no copy of it is kept.
 */
#include "TFrmSelectDir.h"

#include "PlatformFiles.h"
#include "TFileTreeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int ClientWidth = 305;
constexpr int ClientHeight = 355;
}

TFrmSelectDir::TFrmSelectDir(QWidget *parent)
    : TSubmitDialog(QStringLiteral("TFrmSelectDir"), QStringLiteral("选择文件夹"), parent)
    , m_model(new TFileTreeModel(TreeRoot(), QLocale(), this, TFileTreeEntries::VisibleFolders))
{
    setFixedSize(ClientWidth, ClientHeight);

    Label1 = new QLabel(QStringLiteral("请选择文件夹："), this);
    STVDir = new QTreeView(this);
    STVDir->setObjectName(QStringLiteral("STVDir"));
    STVDir->setModel(m_model);
    STVDir->setHeaderHidden(true);
    STVDir->setRootIsDecorated(false);
    STVDir->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STVDir->setSelectionMode(QAbstractItemView::SingleSelection);
    STVDir->setUniformRowHeights(true);
    STVDir->expand(m_model->topNode());
    STVDir->setCurrentIndex(m_model->topNode());
    // A folder is read when it is opened, on the model's own thread.
    connect(STVDir, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // Asking first avoids a second read of a folder that has nothing left to fetch when it is
        // closed and opened again.
        if (m_model->canFetchMore(index))
            m_model->fetchMore(index);
    });

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(STVDir, 1);
    layout->addLayout(buttons);

    // Needs the model set on the view. If the home folder cannot be found in the tree, the result
    // is false and the top node selected above stays current.
    SelectPath(QDir::homePath());
}

TFrmSelectDir::~TFrmSelectDir() = default;

QString TFrmSelectDir::TreeRoot()
{
    return PlatformFiles::folderPickerTop();
}

QString TFrmSelectDir::SelectedPath() const
{
    const QModelIndex current = STVDir->currentIndex();
    // With no current item, or one that is not a folder, the caller gets an empty string and has
    // to handle it even after "确定".
    return m_model->isFolder(current) ? QDir::toNativeSeparators(m_model->filePath(current)) : QString();
}

bool TFrmSelectDir::SelectPath(const QString &path)
{
    // Both refusals come before the view is touched, which is what leaves the old selection in
    // place on false.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    const QModelIndex index = m_model->index(QDir::fromNativeSeparators(path));
    if (!index.isValid())
        return false;
    // Expands the ancestors from the nearest one up to the top: for /a/b/c that is /a/b, /a and
    // then /. The folder itself stays closed.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        STVDir->expand(above);
    STVDir->setCurrentIndex(index);
    STVDir->scrollTo(index);
    return true;
}
