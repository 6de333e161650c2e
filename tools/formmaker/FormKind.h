#pragma once
#include "ReportProject.h"
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

// One control of a kind's view, as the template lists it.
struct FormControl {
    QString type;
    QString name;
    int tag = 0;
    QRect rect;              // in the view's coordinate space (pages stacked)
    QString bg;              // pages
    QString defaultValue;
    QString prefix;          // edits: fixed text the stored value begins with
    QString check;
    QString items;           // list kinds: name of the item list
    int itemIndex = -1;
    QString element;         // data file element path
    QString param;           // report parameter printed from it
    QString sample;          // the sample file's value ("1" checks a box)
    QString label;           // what the field is called on the form, for assistive technology
    bool required = false;   // the authority needs it filled
};

// A form kind compiled from its source: what every generated file is made of.
struct FormKind {
    QString sourcePath;
    QString menu;
    QString folder;
    QString templateName;
    QString extension;
    QString title;
    QString sampleName;
    QString pictureName;
    int certificates = 0;    // predefined certificate boxes
    QString numberParam;     // the application number, printed on continuation sheets
    QSize pageSize;
    QList<QPair<QString, QStringList>> lists;
    QList<FormControl> controls;                 // template order, pages included
    QList<QPair<int, QString>> dataMap;          // field number -> element, template order
    QList<QPair<QString, QString>> printMap;     // parameter -> element, page order
    ReportProject report;
};
