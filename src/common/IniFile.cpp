#include "IniFile.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <climits>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line {
    QByteArray raw;        // as on disk, without the line end
    LineKind kind = LineKind::Other;
    QString name;          // section or key name as written
    QString value;         // trimmed and unquoted
    bool readable = true;  // decodes without an invalid byte
};

struct Section {
    QString name;
    QString folded;
    bool reachable = true;
    int header = 0;        // line index of "[name]"
    int end = 0;           // one past its last line
    QStringList keyOrder;  // first spelling of every key, file order
    QHash<QString, int> keys; // folded key -> first line holding it
};

QString fold(const QString &s) { return s.toCaseFolded(); }

bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankChar(s.at(b)))
        ++b;
    while (e > b && isBlankChar(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// The profile functions drop one pair of matching quotes around a value.
QString unquote(const QString &v)
{
    if (v.size() >= 2) {
        QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

} // namespace

struct IniFile::Content {
    QByteArray bytes;      // the whole file as read
    bool utf8 = false;     // the file began with a UTF-8 byte order mark
    QVector<Line> lines;
    QVector<Section> sections;
    QHash<QString, int> firstSection; // folded name -> index into sections

    QString decodeLine(const QByteArray &raw, bool *ok) const
    {
        if (utf8) {
            QString s = QString::fromUtf8(raw);
            *ok = !s.contains(QChar(QChar::ReplacementCharacter)) || raw.contains("\xEF\xBF\xBD");
            return s;
        }
        *ok = TextCodec::isValid(raw);
        return TextCodec::decode(raw);
    }

    QByteArray encodeLine(const QString &text) const
    {
        return utf8 ? text.toUtf8() : TextCodec::encode(text);
    }

    Line parseLine(const QByteArray &raw) const
    {
        Line line;
        line.raw = raw;
        QString text = trimBlanks(decodeLine(raw, &line.readable));
        if (text.isEmpty()) {
            line.kind = LineKind::Blank;
        } else if (text.front() == QLatin1Char(';')) {
            line.kind = LineKind::Comment;
        } else if (text.front() == QLatin1Char('[') && text.lastIndexOf(QLatin1Char(']')) > 0) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(text.mid(1, text.lastIndexOf(QLatin1Char(']')) - 1));
        } else {
            qsizetype eq = text.indexOf(QLatin1Char('='));
            QString key = eq > 0 ? trimBlanks(text.left(eq)) : QString();
            if (line.readable && !key.isEmpty()) {
                line.kind = LineKind::Key;
                line.name = key;
                line.value = unquote(trimBlanks(text.mid(eq + 1)));
            }
        }
        return line;
    }

    void index()
    {
        sections.clear();
        firstSection.clear();
        for (int i = 0; i < lines.size(); ++i) {
            const Line &line = lines.at(i);
            if (line.kind == LineKind::Section) {
                if (!sections.isEmpty())
                    sections.last().end = i;
                Section s;
                s.name = line.name;
                s.folded = fold(line.name);
                s.reachable = line.readable;
                s.header = i;
                sections.append(s);
                if (s.reachable && !firstSection.contains(s.folded))
                    firstSection.insert(s.folded, int(sections.size() - 1));
            } else if (line.kind == LineKind::Key && !sections.isEmpty()) {
                Section &s = sections.last();
                QString k = fold(line.name);
                if (!s.keys.contains(k)) {
                    s.keys.insert(k, i);
                    s.keyOrder.append(line.name);
                }
            }
        }
        if (!sections.isEmpty())
            sections.last().end = int(lines.size());
    }

    static std::shared_ptr<Content> fromBytes(const QByteArray &bytes)
    {
        auto c = std::make_shared<Content>();
        c->bytes = bytes;
        QByteArray body = bytes;
        if (body.startsWith(kUtf8Bom)) {
            c->utf8 = true;
            body.remove(0, kUtf8Bom.size());
        }
        if (!body.isEmpty()) {
            QList<QByteArray> raws = body.split('\n');
            if (body.endsWith('\n'))
                raws.removeLast();
            c->lines.reserve(raws.size());
            for (QByteArray &raw : raws) {
                if (raw.endsWith('\r'))
                    raw.chop(1);
                c->lines.append(c->parseLine(raw));
            }
        }
        c->index();
        return c;
    }

    const Section *section(const QString &name) const
    {
        auto it = firstSection.constFind(fold(name));
        return it == firstSection.constEnd() ? nullptr : &sections.at(*it);
    }

    const Line *key(const QString &sectionName, const QString &keyName) const
    {
        const Section *s = section(sectionName);
        if (!s)
            return nullptr;
        auto it = s->keys.constFind(fold(keyName));
        return it == s->keys.constEnd() ? nullptr : &lines.at(*it);
    }

    // Indexes of every section of that name, unreadable headers excluded.
    QVector<int> allSections(const QString &name) const
    {
        QVector<int> out;
        QString f = fold(name);
        for (int i = 0; i < sections.size(); ++i) {
            if (sections.at(i).reachable && sections.at(i).folded == f)
                out.append(i);
        }
        return out;
    }

    QByteArray serialize(const QVector<QByteArray> &raws) const
    {
        QByteArray out;
        if (utf8)
            out += kUtf8Bom;
        for (const QByteArray &raw : raws) {
            out += raw;
            out += "\r\n";
        }
        return out;
    }

    QVector<QByteArray> rawLines() const
    {
        QVector<QByteArray> raws;
        raws.reserve(lines.size());
        for (const Line &l : lines)
            raws.append(l.raw);
        return raws;
    }
};

namespace {

void checkName(const QString &what, const QString &name, const QString &forbidden)
{
    if (trimBlanks(name).isEmpty())
        throw KelvoError(QStringLiteral("INI 文件的%1名不能为空。").arg(what));
    for (QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || forbidden.contains(c))
            throw KelvoError(QStringLiteral("“%1”不是有效的 INI %2名。").arg(name, what));
    }
}

void checkValue(const QString &value)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        throw KelvoError(QStringLiteral("INI 文件的值不能含有换行。"));
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

// A file that cannot be read reads as empty, as the profile functions read it;
// one that is not a regular file is refused (SpecialFileError).
std::shared_ptr<const IniFile::Content> IniFile::content() const
{
    QByteArray bytes;
    RegularFile::read(m_path, &bytes);
    if (!m_cache || m_cache->bytes != bytes)
        m_cache = Content::fromBytes(bytes);
    return m_cache;
}

// Like content(), but a file that exists and cannot be read stops the write:
// rewriting it from nothing would lose everything it holds.
std::shared_ptr<const IniFile::Content> IniFile::contentForWrite() const
{
    QByteArray bytes;
    QString error;
    if (RegularFile::read(m_path, &bytes, &error) == RegularFile::Status::Unreadable)
        throw KelvoError(QStringLiteral("%1: %2").arg(m_path, error));
    if (!m_cache || m_cache->bytes != bytes)
        m_cache = Content::fromBytes(bytes);
    return m_cache;
}

void IniFile::store(const QByteArray &bytes)
{
    if (m_cache && QFileInfo::exists(m_path) && m_cache->bytes == bytes)
        return;
    AtomicFile::write(m_path, bytes);
    m_cache = Content::fromBytes(bytes);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    auto c = content();
    const Line *line = c->key(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    auto c = content();
    const Line *line = c->key(section, key);
    if (!line)
        return defaultValue;
    const QString &v = line->value;
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v.at(i) == QLatin1Char('-') || v.at(i) == QLatin1Char('+'))) {
        negative = v.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    qsizetype firstDigit = i;
    for (; i < v.size() && v.at(i) >= QLatin1Char('0') && v.at(i) <= QLatin1Char('9'); ++i) {
        if (n <= qint64(INT_MAX) + 1)
            n = n * 10 + (v.at(i).unicode() - '0');
    }
    if (i == firstDigit)
        return defaultValue;
    if (negative)
        n = -n;
    return int(qBound(qint64(INT_MIN), n, qint64(INT_MAX)));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkName(QStringLiteral("节"), section, QStringLiteral("]"));
    checkName(QStringLiteral("键"), key, QStringLiteral("="));
    checkValue(value);
    if (key.trimmed().startsWith(QLatin1Char(';')) || key.trimmed().startsWith(QLatin1Char('[')))
        throw KelvoError(QStringLiteral("“%1”不是有效的 INI 键名。").arg(key));

    auto c = contentForWrite();
    if (!c->utf8) {
        for (const QString &text : {section, key, value}) {
            if (!TextCodec::canStore(text))
                throw KelvoError(QStringLiteral("“%1”含有 GB2312 无法保存的字符，%2 未被写入。").arg(text, m_path));
        }
    }
    QVector<QByteArray> raws = c->rawLines();
    const Section *s = c->section(section);
    if (s) {
        auto it = s->keys.constFind(fold(key));
        if (it != s->keys.constEnd()) {
            raws[*it] = c->encodeLine(c->lines.at(*it).name + QLatin1Char('=') + value);
        } else {
            int at = s->end;
            while (at > s->header + 1 && c->lines.at(at - 1).kind == LineKind::Blank)
                --at;
            raws.insert(at, c->encodeLine(key + QLatin1Char('=') + value));
        }
    } else {
        if (!raws.isEmpty() && c->lines.last().kind != LineKind::Blank)
            raws.append(QByteArray());
        raws.append(c->encodeLine(QLatin1Char('[') + section + QLatin1Char(']')));
        raws.append(c->encodeLine(key + QLatin1Char('=') + value));
    }
    store(c->serialize(raws));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString &section)
{
    if (!QFileInfo::exists(m_path))
        return;
    auto c = contentForWrite();
    QVector<int> found = c->allSections(section);
    if (found.isEmpty())
        return;
    QVector<bool> drop(c->lines.size(), false);
    for (int si : found) {
        const Section &s = c->sections.at(si);
        for (int i = s.header; i < s.end; ++i)
            drop[i] = true;
    }
    QVector<QByteArray> raws;
    for (int i = 0; i < c->lines.size(); ++i) {
        if (!drop.at(i))
            raws.append(c->lines.at(i).raw);
    }
    store(c->serialize(raws));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (!QFileInfo::exists(m_path))
        return;
    auto c = contentForWrite();
    QString k = fold(key);
    QVector<bool> drop(c->lines.size(), false);
    bool any = false;
    for (int si : c->allSections(section)) {
        const Section &s = c->sections.at(si);
        for (int i = s.header + 1; i < s.end; ++i) {
            const Line &l = c->lines.at(i);
            if (l.kind == LineKind::Key && fold(l.name) == k) {
                drop[i] = true;
                any = true;
            }
        }
    }
    if (!any)
        return;
    QVector<QByteArray> raws;
    for (int i = 0; i < c->lines.size(); ++i) {
        if (!drop.at(i))
            raws.append(c->lines.at(i).raw);
    }
    store(c->serialize(raws));
}

bool IniFile::sectionExists(const QString &section) const
{
    return content()->section(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return content()->key(section, key) != nullptr;
}

QStringList IniFile::readSection(const QString &section) const
{
    auto c = content();
    const Section *s = c->section(section);
    return s ? s->keyOrder : QStringList();
}

QStringList IniFile::readSections() const
{
    auto c = content();
    QStringList names;
    for (const Section &s : c->sections) {
        if (s.reachable && c->firstSection.value(s.folded, -1) == int(&s - c->sections.constData()))
            names.append(s.name);
    }
    return names;
}

int IniFile::sectionLineCount(const QString &section) const
{
    auto c = content();
    const Section *s = c->section(section);
    if (!s)
        return 0;
    int n = 0;
    for (int i = s->header + 1; i < s->end; ++i) {
        LineKind k = c->lines.at(i).kind;
        if (k == LineKind::Key || k == LineKind::Other)
            ++n;
    }
    return n;
}
