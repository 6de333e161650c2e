#pragma once
#include <QDialog>

class QLabel;

// The status window shown while pages are made or printed; it stays
// modeless and is repainted by the engine after every text.
class TFrmStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFrmStatus(const QString &title, QWidget *parent = nullptr);

    void setStatus(const QString &text);
    QString status() const;

    QLabel *LblStatus = nullptr;
};
