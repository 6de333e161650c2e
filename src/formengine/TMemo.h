#pragma once
#include <QPlainTextEdit>

// The view's multi-line edit: refuses characters that GB2312 text cannot hold,
// whether typed, pasted, dropped or composed by an input method.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    // The text with lines separated by CR LF, as data files store it.
    QString valueText() const;
    void setValueText(const QString &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};
