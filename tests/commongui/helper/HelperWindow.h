#pragma once
#include <QWidget>

// A top-level window that refuses a number of close requests, may take its
// time to decide (as a window asking questions does) or may crash instead.
class HelperWindow : public QWidget {
public:
    HelperWindow(int refusals, int delayMs, bool crashOnClose);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int m_refusals;
    int m_delayMs;
    bool m_crashOnClose;
};
