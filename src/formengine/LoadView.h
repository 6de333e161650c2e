#pragma once
#include <QList>
#include <QString>

#include <memory>

class QWidget;
class TFormData;
class TViewHost;
class XmlElement;
struct TViewStruct;

// Builds the view of a template into a document window's content panel. The
// view's handlers report to host (none: a view that marks nothing). Throws
// KelvoError with the parser's or the conversion's text.
// The panel's data (TViewBinding) then hold the view's fields with their
// values and the view's certificate titles; a view that fails to build leaves
// panel and data as they were.
void LoadView(const QString &templatePath, QWidget *panel, TViewHost *host = nullptr);
// The same, with the panel bound to a document's data.
void LoadView(const QString &templatePath, QWidget *panel, const std::shared_ptr<TFormData> &data,
              TViewHost *host = nullptr);

// The fields and certificate titles of a template without building its view:
// every field of a control the view would make, in view order, its value
// empty. Throws KelvoError as LoadView does.
void LoadFormData(const QString &templatePath, TFormData &data);

// The control records of a template, pages included, in template order,
// without building anything. Throws KelvoError as LoadView does.
QList<TViewStruct> ReadTemplateControls(const QString &templatePath);

// Fills one record from one control element of a template. Throws KelvoError on a missing or non-integer
// number attribute, or on a list control with "items" that lies on no page.
void ReadViewStruct(const XmlElement &element, TViewStruct &record);
