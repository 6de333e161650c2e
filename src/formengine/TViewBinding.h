#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;
class TFormData;

// Binds the controls of one content panel to the data of its document, both
// ways: every change of a control's value is written into the data at once,
// and loaded data are shown in the controls. One per panel, owned by it; a
// panel built without a document's data binds to data of its own.
class TViewBinding : public QObject {
    Q_OBJECT
public:
    // The panel's binding, created on first use.
    static TViewBinding *forPanel(QWidget *panel);

    TFormData &data() const { return *m_data; }
    const std::shared_ptr<TFormData> &sharedData() const { return m_data; }
    void setData(std::shared_ptr<TFormData> data);

    // Keeps the data of the control's field up to date with its value.
    void watch(QWidget *control);
    // While paused (a view being built), changes are not followed; readView
    // takes the whole view in afterwards.
    void setPaused(bool paused) { m_paused = paused; }

    // The view's fields, in creation order, and their values into the data;
    // verdicts and certificate titles stay as they are.
    void readView();
    // One field's value from its controls into the data.
    void readField(int tag);
    // The data's values of these fields into their controls, then the
    // controls' values back: what a control cannot show is not kept.
    void showFields(const QList<int> &tags);
    // Shows other data of the same form (a view rebuilt for a document):
    // their values in the controls, their titles and verdicts in the data.
    void showData(const TFormData &source);

    // The document's save: its data, written through the field map.
    void saveTo(const QString &iniPath, const QString &fileName) const;
    // The document's load: a data file read into the data and shown. A file
    // that fails to load leaves data and view as they were.
    void loadFrom(const QString &iniPath, const QString &fileName);

private:
    explicit TViewBinding(QWidget *panel);

    QWidget *m_panel;
    std::shared_ptr<TFormData> m_data;
    bool m_paused = false;
};

// The value a field's controls give, in creation order: the last that gives
// one (an unchecked check box gives none).
QString GetControlValue(QWidget *panel, int tag);
// Shows a stored value in one control; its panel's data follow.
void SetControlValue(QWidget *control, const QString &value);
