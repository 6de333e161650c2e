#pragma once
#include <QString>

#include <filesystem>

// How files and programs are named and kept on this platform: the few
// differences that ordinary code needs, with one implementation per system
// (PlatformFilesLinux.cpp, PlatformFilesWindows.cpp, chosen by the build).
namespace PlatformFiles {

// A program's file name from its bare name ("Kelvo" is "Kelvo.exe" on Windows).
QString programFile(const QString &name);
// A loadable plugin's file name from its bare name (".so" or ".dll").
QString pluginFile(const QString &name);
// A relative path as written by the Windows programs ("\" between folders)
// in the form this system opens.
QString localPath(const QString &windowsPath);
// The path as the C++ library's file functions take it. On Windows that is
// the wide name: a narrow one would be read in another code page than the
// one it was written in, and a Chinese name would name another file.
std::filesystem::path nativePath(const QString &path);
// A path as the user reads it, in captions, messages and the log: with this
// system's separators ("\\" on Windows). What files and settings store keeps
// its own form.
QString displayPath(const QString &path);
// Writes the open file's buffers to the disk; 0 when done, else -1 and errno.
int syncToDisk(int handle);
// Writes the named file's bytes to the disk; true when done.
bool syncFileAt(const QString &path);
// Takes the room for a file of this size at once where the file system can;
// else (or on failure) the file grows as it is written.
void reserveRoom(int handle, quint64 bytes);
// Sets the disk to write these bytes of the open file now, without waiting
// for it; where the system has no such call, nothing.
void startWriting(int handle, qint64 from, qint64 length);
// True when the folder's own access rights let this user change it.
bool isFolderWritable(const QString &path);
// The top folder of the folder picker: the file system's root, or "" for
// the computer, whose folders are its drives (Windows).
QString folderPickerTop();
// True where the picture-page viewer KelvoWeb is built; where no Web engine
// is (Windows), the user's default browser shows the page instead.
bool hasPictureViewer();

} // namespace PlatformFiles
