#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// One control element of a view template, in template order.
struct TViewStruct {
    QString Type;
    QString Name;
    qint32 Tag = 0;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    QString Bg;            // page picture (pages only)
    QString DefaultValue;  // every kind but pages
    QString Check;         // edits and combo boxes
    QString Prefix;        // edits: fixed start of the stored value
    qint32 ItemIndex = 0;  // list kinds
    QStringList Items;     // list kinds; the created control gets a copy
    QString Label;         // "label": what the field is called, for assistive technology
    bool Required = false; // "required": the authority needs the field filled
};
