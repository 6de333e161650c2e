#pragma once
#include "Dialogs.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Helpers shared by the print tests.
namespace PrintTest {

QString fixture(const QString &relative);
// Writes text as code page 936 bytes, creating the folder.
void writeGbk(const QString &path, const QString &text);
// A data file: the declaration and "<Session>" + body + "</Session>".
void writeDataFile(const QString &path, const QString &sessionBody);
// A kind folder in dir: its "dataprint.ini" holds printSection under
// "[print]" (none when printSection is null); returns the project path.
QString writeKind(const QString &dir, const QString &printSection);

// The text of a PDF file in the order it was drawn (pdftotext -raw); fails
// the test when the tool is missing or the file cannot be read.
QString pdfText(const QString &path);
// Text with every kind of white space removed, for comparing printed text
// regardless of where lines were broken.
QString withoutSpaces(const QString &text);

// Records every dialog request; modal windows are handed to onModal.
class Recorder {
public:
    using ModalHandler = std::function<int(const Dialogs::Request &, QDialog *)>;
    Recorder();
    ~Recorder();
    void setModalHandler(ModalHandler handler) { m_onModal = std::move(handler); }
    // What every question is answered (是 unless told).
    void setQuestionAnswer(Dialogs::Answer answer) { m_answer = answer; }
    const QList<Dialogs::Request> &requests() const { return m_requests; }
    QStringList summary() const;   // "kind|title|text-or-dialogName"

private:
    QList<Dialogs::Request> m_requests;
    ModalHandler m_onModal;
    Dialogs::Answer m_answer = Dialogs::Answer::Yes;
};

// A JPEG picture of the given size in one colour.
QByteArray jpegBytes(int width, int height);
// Writes bytes to path, creating the folder.
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace PrintTest
