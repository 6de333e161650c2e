#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// An INI file with the semantics of the Windows profile functions:
// sections and keys match without regard to case, file order is kept, every
// read sees the file as it is on disk and every write reaches the disk at once
// (written beside and renamed over, so a crash or a full disk never leaves a
// truncated file). Bytes on disk are code page 936.
// Malformed lines are kept as they stand and otherwise ignored.
class IniFile {
public:
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Leading decimal digits (with an optional sign) as the profile functions
    // read them; defaultValue when the key is missing or starts with no digit.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Throws KelvoError with the system's text when the file cannot be written,
    // and writes nothing when a name or the value holds a character that the
    // file's encoding cannot store: a substitute would change what it says.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Key names of a section, in file order.
    QStringList readSection(const QString &section) const;
    // Names of all sections, in file order.
    QStringList readSections() const;
    // Lines of a section that hold a key or value (comments and blank lines excluded).
    int sectionLineCount(const QString &section) const;
    // Every write already reached the disk; kept for the callers that flush.
    void updateFile() {}

    struct Content;

private:
    std::shared_ptr<const Content> content() const;
    std::shared_ptr<const Content> contentForWrite() const;
    void store(const QByteArray &bytes);
    void parseUnlessKnown(const QByteArray &bytes) const;

    QString m_path;
    // The file as last parsed; re-parsed whenever the bytes on disk differ.
    mutable std::shared_ptr<const Content> m_cache;
};
