#pragma once
#include <QObject>
#include <QString>

#include <memory>

class TFormData;

// One open document: which file it is, of which kind, its data, and whether
// it holds changes that are not on disk. Its window caption and tab text are derived
// from it and never read back.
class TDocument : public QObject {
    Q_OBJECT
public:
    // A new, untitled document of a kind, with the data of its view (empty
    // data when none); it starts modified.
    TDocument(int number, int kind, const QString &kindCaption, const QString &templatePath,
              std::shared_ptr<TFormData> data = nullptr, QObject *parent = nullptr);
    ~TDocument() override;

    // The values, certificate titles and field verdicts; its view shares them.
    TFormData &FormData() const { return *m_data; }
    const std::shared_ptr<TFormData> &SharedFormData() const { return m_data; }

    // The document number, which its window and tab carry as their Tag.
    int Number() const { return m_number; }
    int Kind() const { return m_kind; }
    // The data file's full path; empty while the document is untitled.
    const QString &Path() const { return m_path; }
    bool Untitled() const { return m_path.isEmpty(); }
    bool Modified() const { return m_modified; }
    // A submission copy opened for viewing: it is never saved under its own name.
    bool Exported() const;
    // Nothing to print or submit until the file on disk is what the user sees.
    bool Saved() const { return !Untitled() && !Modified(); }

    // The path, or the kind's caption while untitled, then "*" while modified.
    QString Caption() const;
    // The main window's caption while this document's window is maximised.
    QString FrameCaption() const;
    // The file-name part of the caption.
    QString TabText() const;
    // The template path while untitled, the file's path once it has one.
    QString TabHint() const;

    void SetPath(const QString &path);
    void SetModified(bool modified);

signals:
    // Path or modified state changed: captions follow.
    void Changed(TDocument *document);

private:
    int m_number;
    int m_kind;
    QString m_kindCaption;
    QString m_templatePath;
    QString m_path;
    bool m_modified = true;
    std::shared_ptr<TFormData> m_data;
};
