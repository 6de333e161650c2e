#pragma once
#include <QString>
#include <QList>
#include <memory>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

// A light handle on one element of an XmlDocument; valid while the document lives.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(xmlNode *node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    xmlNode *node() const { return m_node; }
    QString name() const;

    XmlElement firstChild(const QString &name) const;   // first child element of that name
    QList<XmlElement> children() const;                   // child elements in document order
    bool hasChildElements() const;
    XmlElement parent() const;                            // null at the root

    // Text content of the element (concatenated text and CDATA children).
    QString text() const;
    // Replaces every child by one text node (none for an empty value).
    void setText(const QString &value);
    // Appends a child element; throws KelvoError when name is not a valid XML name.
    XmlElement appendChild(const QString &name);
    // Unlinks and frees this element; the handle becomes null.
    void remove();

    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name) const;         // empty when absent

    bool operator==(const XmlElement &o) const { return m_node == o.m_node; }

private:
    xmlNode *m_node = nullptr;
};

// An XML document on libxml2. "GB2312" is read and written as code page 936.
class XmlDocument {
public:
    XmlDocument();                       // empty document, no root
    ~XmlDocument();
    XmlDocument(XmlDocument &&) noexcept;
    XmlDocument &operator=(XmlDocument &&) noexcept;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Loads a file in any declared encoding; throws KelvoError with the
    // parser's error text (or the file system's) on failure.
    static XmlDocument load(const QString &path);
    // Parses bytes held in memory; same errors as load.
    static XmlDocument parse(const QByteArray &bytes, const QString &nameForErrors = QString());
    // A new document with version "1.0" and the given root element.
    static XmlDocument create(const QString &rootName);

    XmlElement root() const;
    // Writes version "1.0", encoding "GB2312", no indentation; characters the
    // encoding lacks become character references. Written beside the target
    // and renamed over it, so a failed save leaves an existing file whole.
    // Throws KelvoError on failure.
    void save(const QString &path) const;
    // The bytes save() would write.
    QByteArray toBytes() const;

    xmlDoc *handle() const { return m_doc; }

private:
    explicit XmlDocument(xmlDoc *doc) : m_doc(doc) {}
    xmlDoc *m_doc = nullptr;
};

// Call once before any other XML work (the constructors above do it themselves).
void kelvoInitXml();
