#pragma once
#include <QtGlobal>

// libxml2 for Windows is built without iconv: this gives it "GBK" (and so
// its alias "GB2312") as code page 936. Called once after xmlInitParser();
// where libxml2 converts through iconv it does nothing.
void registerXmlCodePage936();
