#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One shipped form kind as the build made it: where its files are and what
// its template and field map say.
class ShippedKind {
public:
    struct Control {
        QString type;
        QString name;
        int tag = 0;
        QString defaultValue;
        QString check;
        QString items;
        QString label;
    };

    // folder: the kind's folder below config/ ("dda", "dma").
    ShippedKind(const QString &folder, const QString &templateName);

    QString folder() const { return m_folder; }
    QString templatePath() const;
    QString iniPath() const;
    QString reportPath() const;

    // The template's controls in template order; pages included.
    QList<Control> controls() const;
    // Section "data": field number -> element; section "print": name -> element.
    QMap<int, QString> dataMap() const;
    QList<QPair<QString, QString>> printMap() const;
    QStringList list(const QString &type) const;

    static QString formsOut();

private:
    QString m_folder;
    QString m_template;
};
