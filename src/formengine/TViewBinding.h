#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;
class TFormData;

// Binds the controls of one content panel to the data of its document. One
// per panel, owned by it; a panel built without a document's data binds to
// data of its own.
class TViewBinding : public QObject {
    Q_OBJECT
public:
    // The panel's binding, created on first use.
    static TViewBinding *forPanel(QWidget *panel);

    TFormData &data() const { return *m_data; }
    const std::shared_ptr<TFormData> &sharedData() const { return m_data; }
    void setData(std::shared_ptr<TFormData> data);

    // The view's fields, in creation order, and their values into the data;
    // the certificate titles stay as they are.
    void readView();
    // The data's values of these fields into their controls, then the
    // controls' values back: what a control cannot show is not kept.
    void showFields(const QList<int> &tags);

    // The document's save: the view's values, written through the field map.
    void saveTo(const QString &iniPath, const QString &fileName);
    // The document's load: a data file read into the data and shown. A file
    // that fails to load leaves data and view as they were.
    void loadFrom(const QString &iniPath, const QString &fileName);

private:
    explicit TViewBinding(QWidget *panel);

    QWidget *m_panel;
    std::shared_ptr<TFormData> m_data;
};

// The value a field's controls give, in creation order: the last that gives
// one (an unchecked check box gives none).
QString GetControlValue(QWidget *panel, int tag);
// Shows a stored value in one control.
void SetControlValue(QWidget *control, const QString &value);
