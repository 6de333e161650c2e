#pragma once
#include "THttpRequest.h"

#include <QByteArray>
#include <QString>

// Splits a URL given as bytes into the request of a GET. The path and query
// keep every byte as given, escapes included: a server sees exactly the
// encoding that was made for it. Only bytes that cannot stand on a request
// line (controls, space, bytes above 0x7E) are escaped, and a fragment is
// left off, as every client does.
namespace THttpTarget {

// False with *error (for the user) when the URL names no host of http or https.
bool Parse(const QByteArray &url, THttpRequest *request, QString *error);

} // namespace THttpTarget
