#include "TTreeRootProxy.h"

TTreeRootProxy::TTreeRootProxy(TFileTreeModel *source, const QString &rootLabel, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_source(source)
    , m_label(rootLabel)
{
    setSourceModel(source);
    connect(source, &TFileTreeModel::ListingFailed, this, [this](const QModelIndex &folder, const QString &error) {
        emit ListingFailed(mapFromSource(folder), error);
    });
}

QModelIndex TTreeRootProxy::TopNode() const
{
    return mapFromSource(m_source->TopNode());
}

QString TTreeRootProxy::FilePath(const QModelIndex &proxyIndex) const
{
    return proxyIndex.isValid() ? m_source->FilePath(mapToSource(proxyIndex)) : QString();
}

QVariant TTreeRootProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && !index.parent().isValid())
        return m_label;
    return QIdentityProxyModel::data(index, role);
}
