/*
 * Keeps name=value lines in the order they were added. Lookups scan from the front without regard
 * to case, so a repeated name is read and changed through its first line, while later ones are
 * reached by index.
 */
#include "TParamList.h"

void TParamList::add(const QString &name, const QString &value)
{
    m_lines.append({name, value});
}

void TParamList::addLine(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        add(line, QString());
    else
        add(line.left(eq), line.mid(eq + 1));
}

int TParamList::indexOfName(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TParamList::value(const QString &name) const
{
    const int i = indexOfName(name);
    return i < 0 ? QString() : m_lines.at(i).value;
}

void TParamList::setValue(const QString &name, const QString &value)
{
    const int i = indexOfName(name);
    if (value.isEmpty()) {
        // With the lines A=1 and A=2, setting A to empty leaves A=2, so a lookup then finds 2.
        if (i >= 0)
            m_lines.removeAt(i);
    } else if (i >= 0) {
        m_lines[i].value = value;
    } else {
        add(name, value);
    }
}

QStringList TParamList::lines() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (const Line &l : m_lines)
        out << l.name + QLatin1Char('=') + l.value;
    return out;
}
