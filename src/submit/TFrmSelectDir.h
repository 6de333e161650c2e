#pragma once
#include "TSubmitDialog.h"

class QLabel;
class QPushButton;
class QTreeView;
class TFileTreeModel;

// The folder picker "选择文件夹": a tree of the file system's folders (no
// files), read as it is opened and not refreshed by itself. Shown through the
// dialog seam; after "确定" the caller reads SelectedPath().
class TFrmSelectDir : public TSubmitDialog {
    Q_OBJECT
public:
    explicit TFrmSelectDir(QWidget *parent = nullptr);
    ~TFrmSelectDir() override;

    QLabel *Label1;
    QTreeView *STVDir;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

    // The top of the tree: the whole file system ("" for the computer's drives).
    static QString TreeRoot();

    // The file-system path of the folder selected in the tree, "" for none.
    QString SelectedPath() const;
    // Opens the tree down to a folder and selects it; false (and nothing
    // changed) when it is no folder in the tree.
    bool SelectPath(const QString &path);

private:
    TFileTreeModel *m_model;
};
