#pragma once
#include <QPixmap>
#include <QSize>

// The picture at the left of the updater's window when update.ini names none.
class TUpdaterPicture {
public:
    static QPixmap Draw(const QSize &size);
};
