/*
 * Reads and edits an INI file as a list of lines laid over its raw bytes. Readers load it through
 * content(), writers through contentForWrite(); both refresh m_cache and parse again only when the
 * bytes differ. A lookup goes from the folded name to its hash, then decodes the candidate lines
 * to settle the match. Writers describe a change in an IniEdit, have rewritten() build the whole
 * new file, let go of the old Content and pass the bytes to store(). Where a section or key occurs
 * twice, lookups answer with the first, while erasing takes them all.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Other is what fits nowhere else: a line with no '=' or nothing before it, or a would-be key line
// whose bytes do not decode. Lookups pass over it, but a rewrite keeps it.
enum class LineKind : quint8 { Blank, Comment, Section, Key, Other };

// A line as parsed from its bytes.
struct Line {
    LineKind kind = LineKind::Other;
    QString name;          // section or key name as written
    QString value;         // trimmed and unquoted
    bool readable = true;  // decodes without an invalid byte
};

// Where a line lies in the file's bytes, without its line end. The text of
// a line is decoded again when it is asked for, so that a large file is held
// about once.
struct LineSpan {
    qsizetype offset = 0;
    quint32 length = 0;
    LineKind kind = LineKind::Other;
    bool readable = true;
};

// A name's hash with the index it belongs to: sorted by hash, then by index.
struct NameRef {
    quint32 hash;
    int index;
    bool operator<(const NameRef &other) const
    {
        return hash != other.hash ? hash < other.hash : index < other.index;
    }
};

// The lines from header up to, but not including, end. A header that does not decode still opens a
// section, marked unreachable, so that the keys below it are not taken for those of the section
// above.
struct Section {
    bool reachable = true;
    int header = 0;        // line index of "[name]"
    int end = 0;           // one past its last line
    std::vector<NameRef> keys; // folded key names -> the lines holding them
};

// Indexing and lookup must fold in the same way, or a name would be filed under one hash and
// sought under another.
QString fold(const QString &s) { return s.toCaseFolded(); }

// The fixed seed gives equal names equal hashes in the index and in later lookups. Cut to 32 bits,
// different names may share a hash, so a hit is only a candidate until the folded names are
// compared.
quint32 nameHash(const QString &folded) { return quint32(qHash(folded, 0)); }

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
    // A lone quote is both first and last character; the length check leaves it as it is. Two
    // quotes with nothing between them give an empty value.
    if (v.size() >= 2) {
        QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// The entries of a sorted name index whose hash is that of folded.
std::pair<std::vector<NameRef>::const_iterator, std::vector<NameRef>::const_iterator>
candidates(const std::vector<NameRef> &refs, const QString &folded)
{
    const quint32 hash = nameHash(folded);
    // Line and section indexes are never negative, so INT_MIN sorts before every entry of this
    // hash and the search lands on the first one. Equal hashes follow in index order, which lets
    // callers take the first match as the earliest in the file.
    const auto first = std::lower_bound(refs.cbegin(), refs.cend(), NameRef{hash, INT_MIN});
    auto last = first;
    while (last != refs.cend() && last->hash == hash)
        ++last;
    return {first, last};
}

} // namespace

// What a rewrite changes: lines dropped, one line replaced, one inserted
// before a line (or at the end), lines appended.
struct IniEdit {
    // Either empty, when nothing is dropped, or one entry per line of the file. The indexes here
    // count the lines before the edit, and -1 stands for no such change.
    std::vector<bool> drop;
    int replaced = -1;
    QByteArray replacement;
    int insertBefore = -1;
    QByteArray inserted;
    QList<QByteArray> appended;
};

// Built once by fromBytes() and then shared as const. Lines refer to bytes by offset, and sections
// and name entries by index, so none of them holds a copy of the text.
struct IniFile::Content {
    QByteArray bytes;      // the whole file as read
    bool utf8 = false;     // the file began with a UTF-8 byte order mark
    std::vector<LineSpan> lines;
    std::vector<Section> sections;
    std::vector<NameRef> firstSections; // folded section names of reachable sections

    QByteArray rawAt(int i) const
    {
        const LineSpan &span = lines[size_t(i)];
        // No bytes are copied, so the result may be used only while this Content lives.
        return QByteArray::fromRawData(bytes.constData() + span.offset, span.length);
    }

    Line lineAt(int i) const { return parseLine(rawAt(i)); }

    QString decodeLine(const QByteArray &raw, bool *ok) const
    {
        if (utf8) {
            // Qt decodes invalid UTF-8 to U+FFFD. The line may also hold that character itself, as
            // the bytes EF BF BD, and then its presence is no sign of a bad byte.
            QString s = QString::fromUtf8(raw);
            *ok = !s.contains(QChar(QChar::ReplacementCharacter)) || raw.contains("\xEF\xBF\xBD");
            return s;
        }
        *ok = TextCodec::isValid(raw);
        return TextCodec::decode(raw);
    }

    QByteArray encodeLine(const QString &text) const
    {
        // Does not report characters that the code page lacks; writeString() asks canStore()
        // before it gets here.
        return utf8 ? text.toUtf8() : TextCodec::encode(text);
    }

    Line parseLine(const QByteArray &raw) const
    {
        // The kinds are tried in a fixed order, so ";a=1" is a comment and "[a=b]" a section,
        // though both contain '='.
        Line line;
        QString text = trimBlanks(decodeLine(raw, &line.readable));
        if (text.isEmpty()) {
            line.kind = LineKind::Blank;
        } else if (text.front() == QLatin1Char(';')) {
            line.kind = LineKind::Comment;
        } else if (text.front() == QLatin1Char('[') && text.lastIndexOf(QLatin1Char(']')) > 0) {
            line.kind = LineKind::Section;
            // The last ']' closes the name, and what follows it is ignored: "[a]b] x" names the
            // section "a]b".
            line.name = trimBlanks(text.mid(1, text.lastIndexOf(QLatin1Char(']')) - 1));
        } else {
            qsizetype eq = text.indexOf(QLatin1Char('='));
            // The first '=' splits the line, so "a=b=c" is key a with value "b=c". With '=' in
            // front the key stays empty and the line remains Other.
            QString key = eq > 0 ? trimBlanks(text.left(eq)) : QString();
            if (line.readable && !key.isEmpty()) {
                line.kind = LineKind::Key;
                line.name = key;
                // Blanks are trimmed before the quotes come off, so those inside quotes survive:
                // the value part of a= " x " becomes x with a blank on each side.
                line.value = unquote(trimBlanks(text.mid(eq + 1)));
            }
        }
        return line;
    }

    // Reads the lines, their kinds and the sections with their keys.
    void index()
    {
        // A section's end is known only when the next header or the end of the file is reached.
        // Keys above the first header belong to no section and are not indexed.
        for (int i = 0; i < int(lines.size()); ++i) {
            const Line line = lineAt(i);
            lines[size_t(i)].kind = line.kind;
            lines[size_t(i)].readable = line.readable;
            if (line.kind == LineKind::Section) {
                if (!sections.empty())
                    sections.back().end = i;
                Section s;
                s.reachable = line.readable;
                s.header = i;
                sections.push_back(std::move(s));
                // Sections of the same name are all entered, in file order; section() picks the
                // first and allSections() returns each.
                if (line.readable)
                    firstSections.push_back({nameHash(fold(line.name)), int(sections.size() - 1)});
            } else if (line.kind == LineKind::Key && !sections.empty()) {
                sections.back().keys.push_back({nameHash(fold(line.name)), i});
            }
        }
        if (!sections.empty())
            sections.back().end = int(lines.size());
        for (Section &s : sections) {
            std::sort(s.keys.begin(), s.keys.end());
            s.keys.shrink_to_fit();
        }
        std::sort(firstSections.begin(), firstSections.end());
    }

    static std::shared_ptr<Content> fromBytes(const QByteArray &bytes)
    {
        auto c = std::make_shared<Content>();
        c->bytes = bytes;
        qsizetype at = 0;
        if (bytes.startsWith(Utf8Bom)) {
            c->utf8 = true;
            // The mark belongs to no line; otherwise it would become part of the first section
            // name. rewritten() puts it back.
            at = Utf8Bom.size();
        }
        while (at < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', at);
            // The last line may lack an LF. For "a", CR, LF, "b" the spans are offset 0 length 1
            // and offset 3 length 1; an LF at the very end adds no empty line after it.
            const qsizetype next = end < 0 ? bytes.size() : end + 1;
            if (end < 0)
                end = bytes.size();
            qsizetype length = end - at;
            if (length > 0 && bytes.at(end - 1) == '\r')
                --length;
            c->lines.push_back({at, quint32(length)});
            at = next;
        }
        c->lines.shrink_to_fit();
        c->index();
        return c;
    }

    QString sectionName(const Section &s) const { return lineAt(s.header).name; }

    const Section *section(const QString &name) const
    {
        const QString folded = fold(name);
        const auto [first, last] = candidates(firstSections, folded);
        for (auto it = first; it != last; ++it) {
            const Section &s = sections[size_t(it->index)];
            // Decoding the header again rules out another name with the same hash.
            if (fold(sectionName(s)) == folded)
                return &s;
        }
        return nullptr;
    }

    // The first line of the section that holds the key, -1 for none.
    int keyLine(const Section &s, const QString &keyName) const
    {
        const QString folded = fold(keyName);
        const auto [first, last] = candidates(s.keys, folded);
        for (auto it = first; it != last; ++it) {
            if (fold(lineAt(it->index).name) == folded)
                return it->index;
        }
        return -1;
    }

    bool key(const QString &sectionName, const QString &keyName, Line *line) const
    {
        const Section *s = section(sectionName);
        const int at = s ? keyLine(*s, keyName) : -1;
        if (at < 0)
            return false;
        *line = lineAt(at);
        return true;
    }

    // Indexes of every section of that name, unreadable headers excluded.
    QVector<int> allSections(const QString &name) const
    {
        // In file order, since candidates with equal hashes are sorted by index.
        QVector<int> out;
        const QString folded = fold(name);
        const auto [first, last] = candidates(firstSections, folded);
        for (auto it = first; it != last; ++it) {
            if (fold(sectionName(sections[size_t(it->index)])) == folded)
                out.append(it->index);
        }
        return out;
    }

    // The file with the edit made, every line ending in CR LF.
    QByteArray rewritten(const IniEdit &edit) const
    {
        QByteArray out;
        out.reserve(bytes.size() + qsizetype(lines.size()) + edit.replacement.size() + edit.inserted.size() + 2);
        if (utf8)
            out += Utf8Bom;
        const auto append = [&out](QByteArrayView line) {
            // Takes a view, so an untouched line goes straight from the old bytes to the new
            // without being decoded; an unreadable line therefore comes through unchanged.
            out += line;
            out += "\r\n";
        };
        for (int i = 0; i < int(lines.size()); ++i) {
            // Comes before the drop test, so the inserted line is written even if the line it
            // precedes is dropped.
            if (i == edit.insertBefore)
                append(edit.inserted);
            if (!edit.drop.empty() && edit.drop[size_t(i)])
                continue;
            if (i == edit.replaced)
                append(edit.replacement);
            else
                append(QByteArrayView(bytes.constData() + lines[size_t(i)].offset, lines[size_t(i)].length));
        }
        // The loop stops before this index, so an insertion after the last line is made here.
        if (edit.insertBefore == int(lines.size()))
            append(edit.inserted);
        for (const QByteArray &line : edit.appended)
            append(line);
        return out;
    }
};

namespace {

void checkName(const QString &what, const QString &name, const QString &forbidden)
{
    // A character that ends the name early would make the line read back differently: key "a=b"
    // with value 1 would be stored as "a=b=1" and found as key a with value "b=1".
    if (trimBlanks(name).isEmpty())
        throw KelvoError(QStringLiteral("INI 文件的%1名不能为空。").arg(what));
    for (QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || forbidden.contains(c))
            throw KelvoError(QStringLiteral("“%1”不是有效的 INI %2名。").arg(name, what));
    }
}

void checkValue(const QString &value)
{
    // An LF would start a line of its own: the value 1, LF, "[x]" would open a section x.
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
    RegularFile::read(m_path, &bytes, nullptr, m_cache ? &m_cache->bytes : nullptr);
    parseUnlessKnown(bytes);
    // The caller's share keeps this content, and pointers to its sections, alive even when a later
    // call replaces m_cache.
    return m_cache;
}

// Like content(), but a file that exists and cannot be read stops the write:
// rewriting it from nothing would lose everything it holds.
std::shared_ptr<const IniFile::Content> IniFile::contentForWrite() const
{
    QByteArray bytes;
    QString error;
    if (RegularFile::read(m_path, &bytes, &error, m_cache ? &m_cache->bytes : nullptr)
        == RegularFile::Status::Unreadable)
        throw KelvoError(QStringLiteral("%1: %2").arg(m_path, error));
    parseUnlessKnown(bytes);
    return m_cache;
}

// Parses the bytes read unless they are those parsed last; the old content
// goes first.
void IniFile::parseUnlessKnown(const QByteArray &bytes) const
{
    // Bytes that share the cached buffer are equal without comparing them, which spares a pass
    // over a large file.
    if (m_cache && (bytes.isSharedWith(m_cache->bytes) || m_cache->bytes == bytes))
        return;
    m_cache.reset();
    m_cache = Content::fromBytes(bytes);
}

// The caller has let go of the content it rewrote: the old content is gone
// before the new one is read, so that a large file is held at most twice.
void IniFile::store(const QByteArray &bytes)
{
    // Equal bytes alone do not show that there is a file, as a missing one reads as empty; hence
    // the check that it exists.
    if (m_cache && QFileInfo::exists(m_path) && m_cache->bytes == bytes)
        return;
    // If the write throws, the cache stays empty and the next read parses what is on disk.
    m_cache.reset();
    AtomicFile::write(m_path, bytes);
    m_cache = Content::fromBytes(bytes);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    Line line;
    // A key that is present without a value gives an empty string; the default is only for a
    // missing key.
    return content()->key(section, key, &line) ? line.value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    Line line;
    if (!content()->key(section, key, &line))
        return defaultValue;
    const QString &v = line.value;
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v.at(i) == QLatin1Char('-') || v.at(i) == QLatin1Char('+'))) {
        negative = v.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    qsizetype firstDigit = i;
    for (; i < v.size() && v.at(i) >= QLatin1Char('0') && v.at(i) <= QLatin1Char('9'); ++i) {
        // Once n passes 2147483648 further digits are skipped, so n cannot overflow and still lies
        // outside the int range. For "99999999999" it stops at 9999999999 after ten digits and is
        // then bounded to 2147483647.
        if (n <= qint64(INT_MAX) + 1)
            n = n * 10 + (v.at(i).unicode() - '0');
    }
    // A sign alone or text such as "abc" has no digit, while "12abc" gives 12.
    if (i == firstDigit)
        return defaultValue;
    if (negative)
        n = -n;
    return int(qBound(qint64(INT_MIN), n, qint64(INT_MAX)));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // All checks run before anything is written, so a refused call leaves the file as it was.
    checkName(QStringLiteral("节"), section, QStringLiteral("]"));
    checkName(QStringLiteral("键"), key, QStringLiteral("="));
    checkValue(value);
    // Such a line would be read back as a comment, or possibly as a section header, and not as a
    // key.
    if (key.trimmed().startsWith(QLatin1Char(';')) || key.trimmed().startsWith(QLatin1Char('[')))
        throw KelvoError(QStringLiteral("“%1”不是有效的 INI 键名。").arg(key));

    auto c = contentForWrite();
    // A file with the UTF-8 mark can take any of these texts; without it, as with a new file, the
    // section, key and value must all fit the code page.
    if (!c->utf8) {
        for (const QString &text : {section, key, value}) {
            if (!TextCodec::canStore(text))
                throw KelvoError(QStringLiteral("“%1”含有 GB2312 无法保存的字符，%2 未被写入。").arg(text, m_path));
        }
    }
    IniEdit edit;
    const Section *s = c->section(section);
    if (s) {
        const int at = c->keyLine(*s, key);
        if (at >= 0) {
            // This is the line readString() answers from, so later duplicates stay hidden. The
            // file's own spelling of the key is kept.
            edit.replaced = at;
            edit.replacement = c->encodeLine(c->lineAt(at).name + QLatin1Char('=') + value);
        } else {
            // The new key goes above the blank lines that close the section. With the header at 0,
            // a key at 1, a blank at 2 and the next header at 3, before moves from 3 to 2.
            int before = s->end;
            while (before > s->header + 1 && c->lines[size_t(before - 1)].kind == LineKind::Blank)
                --before;
            edit.insertBefore = before;
            edit.inserted = c->encodeLine(key + QLatin1Char('=') + value);
        }
    } else {
        // An empty line sets the new section off, unless the file has no lines or already ends in
        // a blank one.
        if (!c->lines.empty() && c->lines.back().kind != LineKind::Blank)
            edit.appended.append(QByteArray());
        edit.appended.append(c->encodeLine(QLatin1Char('[') + section + QLatin1Char(']')));
        edit.appended.append(c->encodeLine(key + QLatin1Char('=') + value));
    }
    const QByteArray bytes = c->rewritten(edit);
    c.reset();
    store(bytes);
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
    // Sections of the same name go together; if only the first went, the next would come to light
    // in its place.
    QVector<int> found = c->allSections(section);
    // Without this return a file with LF line ends would be rewritten with CR LF though nothing
    // was erased.
    if (found.isEmpty())
        return;
    IniEdit edit;
    edit.drop.assign(c->lines.size(), false);
    for (int si : found) {
        const Section &s = c->sections[size_t(si)];
        // Comments and blank lines go with the section, up to the next header, even one that does
        // not decode.
        for (int i = s.header; i < s.end; ++i)
            edit.drop[size_t(i)] = true;
    }
    const QByteArray bytes = c->rewritten(edit);
    c.reset();
    store(bytes);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (!QFileInfo::exists(m_path))
        return;
    auto c = contentForWrite();
    const QString k = fold(key);
    IniEdit edit;
    edit.drop.assign(c->lines.size(), false);
    bool any = false;
    // Each occurrence is dropped, in every section of that name, since a remaining duplicate would
    // become the value that lookups find.
    for (int si : c->allSections(section)) {
        const Section &s = c->sections[size_t(si)];
        for (int i = s.header + 1; i < s.end; ++i) {
            if (c->lines[size_t(i)].kind == LineKind::Key && fold(c->lineAt(i).name) == k) {
                edit.drop[size_t(i)] = true;
                any = true;
            }
        }
    }
    if (!any)
        return;
    const QByteArray bytes = c->rewritten(edit);
    c.reset();
    store(bytes);
}

bool IniFile::sectionExists(const QString &section) const
{
    return content()->section(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    Line line;
    return content()->key(section, key, &line);
}

QStringList IniFile::readSection(const QString &section) const
{
    auto c = content();
    const Section *s = c->section(section);
    QStringList names;
    if (!s)
        return names;
    // A key repeated in another case is listed once, in its first spelling: "Color" and "COLOR"
    // give "Color".
    QSet<QString> seen;
    for (int i = s->header + 1; i < s->end; ++i) {
        if (c->lines[size_t(i)].kind != LineKind::Key)
            continue;
        const QString name = c->lineAt(i).name;
        const QString folded = fold(name);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(name);
        }
    }
    return names;
}

QStringList IniFile::readSections() const
{
    auto c = content();
    QStringList names;
    for (const Section &s : c->sections) {
        if (!s.reachable)
            continue;
        const QString name = c->sectionName(s);
        // Both pointers lead into the same vector, so only the section that lookups by this name
        // reach is listed, and later duplicates are left out.
        if (c->section(name) == &s)
            names.append(name);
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
        LineKind k = c->lines[size_t(i)].kind;
        // Malformed lines and repeated keys count here, so the number can exceed the length of
        // readSection().
        if (k == LineKind::Key || k == LineKind::Other)
            ++n;
    }
    return n;
}
