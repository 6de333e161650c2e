#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// An ordered list of name=value lines, as the report parameters are built.
// Names are looked up without regard to case and a lookup finds the first
// line of a name; the same name may stand on several lines.
class TParamList {
public:
    void clear() { m_lines.clear(); }
    int count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    const QString &name(int index) const { return m_lines.at(index).name; }
    const QString &valueAt(int index) const { return m_lines.at(index).value; }
    void setValueAt(int index, const QString &value) { m_lines[index].value = value; }

    // Appends a line, also when the name is already there.
    void add(const QString &name, const QString &value);
    // Appends "name=value" split at the first "=" (a line without one is a name).
    void addLine(const QString &line);

    // Index of the first line of name, -1 when there is none.
    int indexOfName(const QString &name) const;
    bool contains(const QString &name) const { return indexOfName(name) >= 0; }
    // Value of the first line of name; empty when there is none.
    QString value(const QString &name) const;
    // Empty value: removes the first line of name. Otherwise replaces the
    // value of its first line, or appends a line when the name is missing.
    void setValue(const QString &name, const QString &value);

    // The lines as "name=value" texts, in order.
    QStringList lines() const;

private:
    struct Line {
        QString name;
        QString value;
    };
    QList<Line> m_lines;
};
