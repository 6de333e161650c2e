#pragma once
#include <QString>
#include <QStringList>

class XmlElement;

// The certificate title state of one document: the captions of its view's
// certificate check boxes, the extra titles handed out while a submission
// copy is loaded, and how many entries are taken so far.
class TCertificateTitles {
public:
    const QStringList &PredefinedTitles() const { return m_predefined; }
    const QStringList &AssignedTitles() const { return m_assigned; }
    int TitleCount() const { return m_count; }

    // A certificate box of the view; the count follows the boxes.
    void addPredefined(const QString &title);
    // Entries taken so far, as a load in progress leaves them.
    void SetTitleCount(int count) { m_count = count; }

    // The title of a certificate entry of a submission copy's certificate
    // list (pairs of number and title): a predefined title only at its own
    // entry number, an extra title once each, to entries above the count.
    QString find(const XmlElement &docInfo, const QString &path);

    bool operator==(const TCertificateTitles &other) const;

private:
    QStringList m_predefined;
    QStringList m_assigned;
    int m_count = 0;
};
