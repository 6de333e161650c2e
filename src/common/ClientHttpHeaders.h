#pragma once

// The two request headers with which every HTTP request of the programs
// introduces itself (the submission server's requests and the updater's
// downloads), as the servers know them.
namespace ClientHttpHeaders {
inline constexpr char Accept[] = "text/html, */*";
inline constexpr char UserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
} // namespace ClientHttpHeaders
