#pragma once
#include "TFormCheck.h"

#include <QDockWidget>
#include <QList>
#include <QString>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The dock panel "检查结果": the problems the whole-form check found in one
// data file, each with its page, the field, what is wrong and what is
// accepted. Enter or a double click on an entry asks for its field.
class TFrmCheckResults : public QDockWidget {
    Q_OBJECT
public:
    explicit TFrmCheckResults(QWidget *parent = nullptr);

    // The problems of the file at path (its caption names it).
    void Show(const QString &caption, const QString &path, const QList<TFormProblem> &problems);
    void Clear();
    const QString &Path() const { return m_path; }
    const QList<TFormProblem> &Problems() const { return m_problems; }

    QTreeWidget *LVResults = nullptr;
    QLabel *LblSummary = nullptr;

signals:
    // The user chose the entry of that field of the file at path.
    void FieldChosen(const QString &path, int tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Choose(QTreeWidgetItem *item);

    QString m_path;
    QList<TFormProblem> m_problems;
};
