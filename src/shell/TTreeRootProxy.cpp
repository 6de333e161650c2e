/*
 * Passes a file tree model through unchanged except for the text of its top row, and forwards its
 * listing failures with indexes translated to this model.
 */
#include "TTreeRootProxy.h"

TTreeRootProxy::TTreeRootProxy(TFileTreeModel *source, const QString &rootLabel, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_label(rootLabel)
{
    SetTree(source);
}

void TTreeRootProxy::SetTree(TFileTreeModel *source)
{
    // Must precede the switch: a failure from the old tree would otherwise still arrive and be
    // mapped as if it belonged to the new one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    setSourceModel(source);
    connect(source, &TFileTreeModel::listingFailed, this, [this](const QModelIndex &folder, const QString &error) {
        emit ListingFailed(mapFromSource(folder), error);
    });
}

void TTreeRootProxy::SetLabel(const QString &rootLabel)
{
    if (m_label == rootLabel)
        return;
    m_label = rootLabel;
    const QModelIndex top = TopNode();
    if (top.isValid())
        emit dataChanged(top, top, {Qt::DisplayRole});
}

QModelIndex TTreeRootProxy::TopNode() const
{
    return mapFromSource(m_source->topNode());
}

QString TTreeRootProxy::FilePath(const QModelIndex &proxyIndex) const
{
    return proxyIndex.isValid() ? m_source->filePath(mapToSource(proxyIndex)) : QString();
}

QVariant TTreeRootProxy::data(const QModelIndex &index, int role) const
{
    // An index without a parent is the top folder; other roles, such as its icon, still come from
    // the source.
    if (role == Qt::DisplayRole && index.isValid() && !index.parent().isValid())
        return m_label;
    return QIdentityProxyModel::data(index, role);
}
