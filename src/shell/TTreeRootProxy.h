#pragma once
#include "TFileTreeModel.h"

#include <QIdentityProxyModel>

// What the data-file tree shows: the file tree model row for row, with its top
// folder labelled with a name of its own.
class TTreeRootProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    TTreeRootProxy(TFileTreeModel *source, const QString &rootLabel, QObject *parent = nullptr);

    // The view's root: the index above the top node.
    QModelIndex ViewRoot() const { return QModelIndex(); }
    // The top node itself.
    QModelIndex TopNode() const;
    QString FilePath(const QModelIndex &proxyIndex) const;
    QString RootFolder() const { return m_source->rootFolder(); }
    TFileTreeModel *TreeModel() const { return m_source; }

    QVariant data(const QModelIndex &index, int role) const override;

    // Shows another tree, or the same one under another label; views and
    // connections to this model stay.
    void SetTree(TFileTreeModel *source);
    void SetLabel(const QString &rootLabel);

signals:
    // The file tree model's ListingFailed, with the index of this model.
    void ListingFailed(const QModelIndex &folder, const QString &error);

private:
    TFileTreeModel *m_source = nullptr;
    QString m_label;
};
