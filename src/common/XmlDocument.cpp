/*
 * Wraps libxml2 trees so that documents can be read, built, edited and written with Qt strings,
 * failures being thrown as KelvoError. load reads a file and hands its bytes to parse, which
 * refuses anything the parser reports as an error; create starts a tree from a root name instead.
 * XmlDocument owns the tree and frees it, while XmlElement is a bare pointer into it, so a handle
 * dies with its node or its document. kelvoInitXml sets up the encoding used on reading and
 * writing and has to run before either.
 */
#include "XmlDocument.h"
#include "XmlCodePage936.h"
#include "PlatformFiles.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/encoding.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <mutex>

namespace {

// Lends the array's own buffer: the QByteArray must outlive the pointer, which is why callers keep
// the converted name in a local variable.
const xmlChar *xml(const QByteArray &utf8) { return reinterpret_cast<const xmlChar *>(utf8.constData()); }

QString fromXml(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

// Characters XML 1.0 cannot carry at all: libxml2 would write them as
// references that no parser reads back, leaving a file that cannot be opened.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        // A surrogate pair stands for one character above U+FFFF and is kept whole; ++i skips its
        // second half. A lone surrogate falls through to the range test, which drops it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.append(text.at(i));
            out.append(text.at(++i));
            continue;
        }
        bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
        if (allowed)
            out.append(QChar(c));
    }
    return out;
}

// Collects the first error libxml2 reports on this thread while alive, so
// nothing is printed and the caller can throw it; the handler in place
// before is restored afterwards.
class ErrorCapture {
public:
    ErrorCapture()
        : m_oldHandler(xmlStructuredError), m_oldContext(xmlStructuredErrorContext)
    {
        // libxml2 holds this object's address from here on, hence the deleted copies. Nested
        // captures have to end in reverse order for the right handler to come back.
        xmlSetStructuredErrorFunc(this, &ErrorCapture::handle);
    }
    ~ErrorCapture() { xmlSetStructuredErrorFunc(m_oldContext, m_oldHandler); }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    bool failed() const { return m_failed; }
    // Conversion errors come without a position; the parser knows where it stopped.
    void setLineIfUnknown(int line)
    {
        if (m_failed && m_line <= 0)
            m_line = line;
    }
    QString message() const { return m_message; }
    int line() const { return m_line; }
    int code() const { return m_code; }

private:
    static void handle(void *self, xmlErrorPtr error)
    {
        auto *capture = static_cast<ErrorCapture *>(self);
        // Warnings lie below XML_ERR_ERROR and do not count. Errors after the first are ignored,
        // as they often only follow from it.
        if (!error || error->level < XML_ERR_ERROR || capture->m_failed)
            return;
        capture->m_failed = true;
        capture->m_message = QString::fromUtf8(error->message ? error->message : "").trimmed();
        capture->m_line = error->line;
        capture->m_code = error->code;
    }

    xmlStructuredErrorFunc m_oldHandler;
    void *m_oldContext;
    bool m_failed = false;
    QString m_message;
    int m_line = 0;
    // -1 matches no case in problemOf, so an unset code gives the general sentence.
    int m_code = -1;
};

// What a parse error means, in the user's words.
QString problemOf(int code)
{
    switch (code) {
    case XML_ERR_DOCUMENT_EMPTY:   // also what libxml2 says when no "<" starts the text
    case XML_ERR_DOCUMENT_START:
        return QStringLiteral("文件不是以 XML 元素开始的");
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        return QStringLiteral("文档元素结束后还有多余的内容");
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("结束标记与开始标记不一致");
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_NOT_WELL_BALANCED:
        return QStringLiteral("元素没有结束，文件可能不完整");
    case XML_ERR_INVALID_CHAR:
        return QStringLiteral("含有 XML 不允许的字符，或文字的编码与文件声明的编码不符");
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("文字的编码无法识别，或与文件声明的编码不符");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("含有未定义或不完整的实体引用（&…;）");
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return QStringLiteral("含有无效的字符引用");
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_STRING_NOT_CLOSED:
        return QStringLiteral("属性的写法不正确");
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("同一元素的属性重复出现");
    case XML_ERR_NAME_REQUIRED:
    case XML_ERR_GT_REQUIRED:
        return QStringLiteral("标记的写法不正确");
    case XML_ERR_COMMENT_NOT_FINISHED:
        return QStringLiteral("注释没有结束");
    case XML_ERR_CDATA_NOT_FINISHED:
        return QStringLiteral("CDATA 段没有结束");
    case XML_ERR_RESERVED_XML_NAME:
        return QStringLiteral("XML 声明不在文件的开头");
    default:
        return QStringLiteral("内容不符合 XML 的格式");
    }
}

QString shownName(const QString &name)
{
    return PlatformFiles::displayPath(name);
}

// A sentence in the user's language naming the document and what is wrong
// with it, then the parser's own text for whoever looks further.
QString describeParse(const QString &name, const ErrorCapture &capture, bool empty)
{
    const QString what = name.isEmpty() ? QStringLiteral("XML 数据格式不正确")
                                        : QStringLiteral("文件“%1”不是格式正确的 XML 文档").arg(shownName(name));
    const QString problem = empty ? QStringLiteral("文件是空的") : problemOf(capture.failed() ? capture.code() : -1);
    const QString where = capture.line() > 0 ? QStringLiteral("第 %1 行").arg(capture.line()) : QString();
    QString sentence = what + QStringLiteral("：") + where + (where.isEmpty() ? QString() : QStringLiteral("，")) + problem
        + QStringLiteral("。");
    if (capture.failed() && !capture.message().isEmpty())
        sentence += QStringLiteral("\n（%1）").arg(capture.message().simplified());
    return sentence;
}

void checkName(const QString &name)
{
    QByteArray utf8 = name.toUtf8();
    // xmlValidateName returns 0 for a valid name, and the 0 passed to it forbids spaces around the
    // name: "Row" passes, " Row" is refused.
    if (name.isEmpty() || xmlValidateName(xml(utf8), 0) != 0)
        throw KelvoError(QStringLiteral("“%1”不是有效的 XML 元素名。").arg(name));
}

} // namespace

void kelvoInitXml()
{
    // The default constructor, parse and create all call this; the first call does the work, and
    // threads that arrive meanwhile wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        registerXmlCodePage936();
        // "GB2312" as the Windows platform writes it: code page 936. Never
        // call xmlCleanupParser(): it drops this alias.
        xmlAddEncodingAlias("GBK", "GB2312");
    });
}

// ---- XmlElement ----

QString XmlElement::name() const
{
    return m_node ? fromXml(m_node->name) : QString();
}

XmlElement XmlElement::firstChild(const QString &name) const
{
    // A null handle answers with another null handle, so lookups can be chained without a test at
    // every step.
    if (!m_node)
        return XmlElement();
    QByteArray utf8 = name.toUtf8();
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, xml(utf8)))
            return XmlElement(c);
    }
    return XmlElement();
}

QList<XmlElement> XmlElement::children() const
{
    QList<XmlElement> out;
    if (!m_node)
        return out;
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            out.append(XmlElement(c));
    }
    return out;
}

bool XmlElement::hasChildElements() const
{
    if (!m_node)
        return false;
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            return true;
    }
    return false;
}

XmlElement XmlElement::parent() const
{
    // The parent of the root is the document node, which is no element, so a walk upwards ends
    // there with a null handle.
    if (!m_node || !m_node->parent || m_node->parent->type != XML_ELEMENT_NODE)
        return XmlElement();
    return XmlElement(m_node->parent);
}

QString XmlElement::text() const
{
    if (!m_node)
        return QString();
    // Direct text and CDATA only: entity references stay unexpanded, so a
    // crafted document cannot blow up on reading.
    QByteArray utf8;
    // An element holding the text x, a child element with the text y and a CDATA section z gives
    // "xz".
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            utf8 += reinterpret_cast<const char *>(c->content);
    }
    return QString::fromUtf8(utf8);
}

void XmlElement::setText(const QString &value)
{
    if (!m_node)
        throw KelvoError(QStringLiteral("没有可以写入文本的元素。"));
    // Unlinking a node moves children on to the next one, so the loop ends when none is left.
    // Handles to the former child elements dangle from here on, and this happens even when the new
    // value is empty.
    while (xmlNode *c = m_node->children) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    QString safe = xmlSafe(value);
    if (safe.isEmpty())
        return;
    QByteArray utf8 = safe.toUtf8();
    xmlNode *t = xmlNewDocTextLen(m_node->doc, xml(utf8), int(utf8.size()));
    // With no sibling left, xmlAddChild cannot merge t into another text node and free it. If
    // linking fails, t still has to be freed here; xmlFreeNode accepts null.
    if (!t || !xmlAddChild(m_node, t)) {
        xmlFreeNode(t);
        throw KelvoError(QStringLiteral("内存不足。"));
    }
}

XmlElement XmlElement::appendChild(const QString &name)
{
    if (!m_node)
        throw KelvoError(QStringLiteral("没有可以加入元素“%1”的上级元素。").arg(name));
    checkName(name);
    QByteArray utf8 = name.toUtf8();
    // The node belongs to no tree until xmlAddChild links it, which is why a failure has to free
    // it.
    xmlNode *child = xmlNewDocNode(m_node->doc, nullptr, xml(utf8), nullptr);
    if (!child || !xmlAddChild(m_node, child)) {
        xmlFreeNode(child);
        throw KelvoError(QStringLiteral("内存不足。"));
    }
    return XmlElement(child);
}

void XmlElement::remove()
{
    if (!m_node)
        return;
    // Unlinking comes first, as xmlFreeNode frees the node and all below it without detaching it.
    // Other handles to this element or its descendants dangle afterwards; only this one is reset.
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
}

bool XmlElement::hasAttribute(const QString &name) const
{
    if (!m_node)
        return false;
    QByteArray utf8 = name.toUtf8();
    return xmlHasProp(m_node, xml(utf8)) != nullptr;
}

QString XmlElement::attribute(const QString &name) const
{
    if (!m_node)
        return QString();
    QByteArray utf8 = name.toUtf8();
    // xmlGetProp returns an allocated copy, or null when the attribute is absent; the text is
    // converted before that copy is freed.
    xmlChar *v = xmlGetProp(m_node, xml(utf8));
    QString out = fromXml(v);
    xmlFree(v);
    return out;
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() { kelvoInitXml(); }

XmlDocument::~XmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

XmlDocument::XmlDocument(XmlDocument &&o) noexcept : m_doc(o.m_doc) { o.m_doc = nullptr; }

XmlDocument &XmlDocument::operator=(XmlDocument &&o) noexcept
{
    // Assigning a document to itself would otherwise free the very tree it is to keep.
    if (this != &o) {
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = o.m_doc;
        o.m_doc = nullptr;
    }
    return *this;
}

XmlDocument XmlDocument::load(const QString &path)
{
    // A pipe or a device is refused before it is opened: the open would wait.
    RegularFile::refuseSpecial(path);
    QFile f(path);
    const QFileInfo info(path);
    // Runs at the throw, so f.errorString() tells the state of that moment. The three-argument
    // arg() fills all places in one pass, so a "%2" within the path is not taken for a
    // placeholder.
    auto failed = [&](const QString &reason) {
        return KelvoError(QStringLiteral("无法读取文件“%1”：%2。\n（%3）").arg(shownName(path), reason, f.errorString()));
    };
    if (info.isDir())
        throw failed(QStringLiteral("这是文件夹，不是文件"));
    if (!f.open(QIODevice::ReadOnly))
        throw failed(info.exists() ? QStringLiteral("文件无法打开") : QStringLiteral("文件不存在"));
    QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading breaks off, so error() is what tells a partial
    // read from a whole file.
    if (f.error() != QFileDevice::NoError)
        throw failed(QStringLiteral("读取时出错"));
    return parse(bytes, path);
}

XmlDocument XmlDocument::parse(const QByteArray &bytes, const QString &nameForErrors)
{
    kelvoInitXml();
    ErrorCapture capture;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw KelvoError(QStringLiteral("内存不足。"));
    // No network, no external DTD, entities left as references.
    const int options = XML_PARSE_NONET;
    QByteArray url = nameForErrors.toUtf8();
    xmlDoc *doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()),
                                    url.isEmpty() ? nullptr : url.constData(), nullptr, options);
    // The flag and the line live in the context and have to be read before it is freed; the tree
    // outlives the context and is released separately.
    bool wellFormed = ctxt->wellFormed;
    capture.setLineIfUnknown(ctxt->input ? ctxt->input->line : 0);
    xmlFreeParserCtxt(ctxt);
    // A document can be well formed and still carry a reported error, such as an undeclared
    // namespace prefix; it is refused as well.
    if (!doc || !wellFormed || capture.failed()) {
        if (doc)
            xmlFreeDoc(doc);
        throw KelvoError(describeParse(nameForErrors, capture, bytes.trimmed().isEmpty()));
    }
    return XmlDocument(doc);
}

XmlDocument XmlDocument::create(const QString &rootName)
{
    kelvoInitXml();
    checkName(rootName);
    xmlDoc *doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    if (!doc)
        throw KelvoError(QStringLiteral("内存不足。"));
    // Takes ownership at once, so that a throw below frees doc.
    XmlDocument result(doc);
    QByteArray utf8 = rootName.toUtf8();
    xmlNode *root = xmlNewDocNode(doc, nullptr, xml(utf8), nullptr);
    if (!root)
        throw KelvoError(QStringLiteral("内存不足。"));
    xmlDocSetRootElement(doc, root);
    return result;
}

XmlElement XmlDocument::root() const
{
    // Comments ahead of the root element are passed over; an empty or moved-from document gives a
    // null handle.
    return XmlElement(m_doc ? xmlDocGetRootElement(m_doc) : nullptr);
}

QByteArray XmlDocument::toBytes() const
{
    if (!m_doc)
        throw KelvoError(QStringLiteral("没有可以写出的 XML 文档。"));
    ErrorCapture capture;
    xmlChar *buf = nullptr;
    int len = 0;
    // The 0 turns formatting off: white space added between elements would come back as text nodes
    // on the next load. libxml2 allocates buf, so it is copied and then released with xmlFree.
    xmlDocDumpFormatMemoryEnc(m_doc, &buf, &len, "GB2312", 0);
    if (!buf)
        throw KelvoError(QStringLiteral("XML 文档无法以 GB2312 编码写出。") + (capture.failed() ? QStringLiteral("\n（%1）").arg(capture.message()) : QString()));
    QByteArray out(reinterpret_cast<const char *>(buf), len);
    xmlFree(buf);
    return out;
}

void XmlDocument::save(const QString &path) const
{
    // toBytes runs before write is entered, so a document that cannot be encoded throws with the
    // target untouched.
    AtomicFile::write(path, toBytes());
}
