#pragma once
#include <QtGlobal>

#ifdef Q_OS_WIN
// libxml2 for Windows is built without iconv: this gives it "GBK" (and so
// its alias "GB2312") as code page 936. Called once after xmlInitParser().
void registerXmlCodePage936();
#endif
