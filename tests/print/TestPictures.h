#pragma once
#include <QObject>
#include <QTemporaryDir>

// Pictures that cannot be read whole are named before the set-up window,
// and the user prints without them or stops.
class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void problem_data();
    void problem();
    void askedBeforeTheSetupWindow_data();
    void askedBeforeTheSetupWindow();

private:
    QTemporaryDir m_tmp;
};
