/*
 * Keeps the three parts unchanged for the URL methods to join.
 */
#include "TRemoteInfo.h"

TRemoteInfo::TRemoteInfo(const QString &server, const QString &path, const QString &fileName)
    : Server(server)
    , Path(path)
    , FileName(fileName)
{
}
