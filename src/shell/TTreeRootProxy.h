#pragma once
#include <QSortFilterProxyModel>

class QFileSystemModel;

// Shows one folder of a file-system model as the single top node of a tree,
// labelled with a name of its own; its siblings and the folders above stay out.
class TTreeRootProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    TTreeRootProxy(QFileSystemModel *source, const QString &rootFolder, const QString &rootLabel,
                   QObject *parent = nullptr);

    // The view's root: the index above the top node.
    QModelIndex ViewRoot() const;
    // The top node itself.
    QModelIndex TopNode() const;
    QString FilePath(const QModelIndex &proxyIndex) const;
    QString RootFolder() const { return m_root; }

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QFileSystemModel *m_source;
    QString m_root;   // cleaned, without trailing separator (except "/")
    QString m_label;
    QPersistentModelIndex m_sourceRoot;
};
