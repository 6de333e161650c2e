// A Simple MAPI library for the tests, in place of MAPI32.DLL: MAPISendMail
// writes what it is given to the file named by KELVO_MAPI_STUB_RECORD, one
// line per field, texts as the hexadecimal of their bytes ("-" for none),
// and returns the number in KELVO_MAPI_STUB_RESULT.
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Hexadecimal keeps a "|" or line break inside a text from being read as the record's own
// separators. A null pointer gives "-" and an empty text gives nothing, so the two can be told
// apart.
std::string hex(const char *text)
{
    if (!text)
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned, since the bytes of Chinese text lie above 0x7F and a negative char would
    // index outside the table. Byte 0xB9 gives digits 11 and 9, "b9".
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c) {
        out += digits[*c >> 4];
        out += digits[*c & 15];
    }
    return out;
}

} // namespace

// C linkage keeps the C++ compiler from mangling the name, by which callers look the function up.
extern "C" __declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam,
                                                           lpMapiMessage message, FLAGS flags,
                                                           ULONG reserved)
{
    // With no variable set, or a file that cannot be opened, nothing is recorded but the result is
    // returned all the same.
    const char *recordPath = std::getenv("KELVO_MAPI_STUB_RECORD");
    if (recordPath) {
        // Appending puts the records of several calls one after another. Binary mode keeps "\n" a
        // single byte, so a reader that splits there finds no "\r".
        if (FILE *record = std::fopen(recordPath, "ab")) {
            // The window is recorded as yes or no because its handle differs from run to run.
            std::fprintf(record, "session=%llu\nwindow=%s\nflags=%lu\nreserved=%lu\n",
                         static_cast<unsigned long long>(session), uiParam ? "yes" : "no",
                         static_cast<unsigned long>(flags), static_cast<unsigned long>(reserved));
            if (message) {
                std::fprintf(record, "message=%lu|%s|%s|%s|%s|%s|%lu|%s\n",
                             static_cast<unsigned long>(message->ulReserved),
                             hex(message->lpszSubject).c_str(), hex(message->lpszNoteText).c_str(),
                             hex(message->lpszMessageType).c_str(), hex(message->lpszDateReceived).c_str(),
                             hex(message->lpszConversationID).c_str(),
                             static_cast<unsigned long>(message->flFlags),
                             message->lpOriginator ? "originator" : "-");
                std::fprintf(record, "recipients=%lu\n", static_cast<unsigned long>(message->nRecipCount));
                // Recipients keep the order of the caller's array, so a test can compare the lines
                // one by one.
                for (ULONG i = 0; i < message->nRecipCount; ++i) {
                    const MapiRecipDesc &r = message->lpRecips[i];
                    std::fprintf(record, "recipient=%lu|%lu|%s|%s|%lu|%s\n",
                                 static_cast<unsigned long>(r.ulReserved),
                                 static_cast<unsigned long>(r.ulRecipClass), hex(r.lpszName).c_str(),
                                 hex(r.lpszAddress).c_str(), static_cast<unsigned long>(r.ulEIDSize),
                                 r.lpEntryID ? "entry" : "-");
                }
                std::fprintf(record, "files=%lu\n", static_cast<unsigned long>(message->nFileCount));
                for (ULONG i = 0; i < message->nFileCount; ++i) {
                    const MapiFileDesc &f = message->lpFiles[i];
                    // The position is printed unsigned, so -1, MAPI's value for an attachment with
                    // no place in the text, reads 4294967295.
                    std::fprintf(record, "file=%lu|%lu|%lu|%s|%s|%s\n",
                                 static_cast<unsigned long>(f.ulReserved), static_cast<unsigned long>(f.flFlags),
                                 static_cast<unsigned long>(f.nPosition), hex(f.lpszPathName).c_str(),
                                 hex(f.lpszFileName).c_str(), f.lpFileType ? "type" : "-");
                }
            }
            std::fclose(record);
        }
    }
    // Read at each call, so a test can change the answer between calls. A value without digits
    // converts to 0, which equals SUCCESS_SUCCESS.
    const char *result = std::getenv("KELVO_MAPI_STUB_RESULT");
    return result ? ULONG(std::strtoul(result, nullptr, 10)) : SUCCESS_SUCCESS;
}
