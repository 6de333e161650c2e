#include "TTreeRootProxy.h"

#include <QDir>
#include <QFileSystemModel>

namespace {

bool isAncestorOf(const QString &folder, const QString &path)
{
    if (folder == QLatin1String("/"))
        return path != folder;
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

TTreeRootProxy::TTreeRootProxy(QFileSystemModel *source, const QString &rootFolder,
                               const QString &rootLabel, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
    , m_root(QDir::cleanPath(QDir(rootFolder).absolutePath()))
    , m_label(rootLabel)
{
    m_sourceRoot = source->index(m_root);
    setSourceModel(source);
}

QModelIndex TTreeRootProxy::TopNode() const
{
    return mapFromSource(m_sourceRoot);
}

QModelIndex TTreeRootProxy::ViewRoot() const
{
    return TopNode().parent();
}

QString TTreeRootProxy::FilePath(const QModelIndex &proxyIndex) const
{
    return proxyIndex.isValid() ? m_source->filePath(mapToSource(proxyIndex)) : QString();
}

QVariant TTreeRootProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == 0 && mapToSource(index) == m_sourceRoot)
        return m_label;
    return QSortFilterProxyModel::data(index, role);
}

bool TTreeRootProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString path = m_source->filePath(m_source->index(sourceRow, 0, sourceParent));
    // The folders above the top node must stay so that it can be reached.
    return path == m_root || isAncestorOf(m_root, path) || isAncestorOf(path, m_root);
}
