/*
 * Routes ShellRun's document opener and program lookup into this object's lists; both lambdas
 * capture this, so the destructor must replace them with empty functions.
 */
#include "OptionsTestSupport.h"

#include "ShellRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

OpenedDocuments::OpenedDocuments()
{
    ShellRun::setDocumentOpener([this](const QString &path) {
        paths << path;
        return true;
    });
    ShellRun::setAssociationLookup(
        [this](const QString &path) { return !unassociated.contains(QFileInfo(path).suffix().toLower()); });
}

OpenedDocuments::~OpenedDocuments()
{
    ShellRun::setDocumentOpener({});
    ShellRun::setAssociationLookup({});
}
