/*
 * Holds the state of one open document and derives its captions, tab text and tab hint from path,
 * kind caption and modified flag at each call, so none of them can go stale. SetPath and
 * SetModified emit Changed when the value really differs.
 */
#include "TDocument.h"
#include "PlatformFiles.h"

#include "DataFileKind.h"
#include "ProductTitle.h"
#include "TFormData.h"

// Null data is replaced by an empty TFormData, so FormData() can dereference m_data without a
// check.
TDocument::TDocument(int number, int kind, const QString &kindCaption, const QString &templatePath,
                     std::shared_ptr<TFormData> data, QObject *parent)
    : QObject(parent)
    , m_number(number)
    , m_kind(kind)
    , m_kindCaption(kindCaption)
    , m_templatePath(templatePath)
    , m_data(data ? std::move(data) : std::make_shared<TFormData>())
{
}

TDocument::~TDocument() = default;

bool TDocument::Exported() const
{
    return !Untitled() && DataFileKind::IsExported(m_path);
}

QString TDocument::Caption() const
{
    const QString name = Untitled() ? m_kindCaption : PlatformFiles::displayPath(m_path);
    return m_modified ? name + QLatin1Char('*') : name;
}

QString TDocument::FrameCaption() const
{
    return productTitle() + QStringLiteral(" - [") + Caption() + QLatin1Char(']');
}

QString TDocument::TabText() const
{
    return DataFileKind::FileNamePart(Caption());
}

QString TDocument::TabHint() const
{
    return PlatformFiles::displayPath(Untitled() ? m_templatePath : m_path);
}

void TDocument::SetPath(const QString &path)
{
    if (path == m_path)
        return;
    // Stored before the signal, so a slot that asks for Caption() already gets the new path.
    m_path = path;
    emit Changed(this);
}

void TDocument::SetModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit Changed(this);
}
