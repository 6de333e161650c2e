#pragma once
#include "TInputRule.h"
#include "TViewStruct.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class TControlEvents;
class TViewBinding;
class TViewHost;

// Creates the controls of one view template inside a content panel. The
// builder lives only while the view is built: it hands each control to the
// panel's handlers (TControlEvents), which report to the host the view was
// built for, and to the panel's binding to its data (TViewBinding).
class TCreateView {
public:
    explicit TCreateView(QWidget *panel, TViewHost *host = nullptr);
    TCreateView(const TCreateView &) = delete;
    TCreateView &operator=(const TCreateView &) = delete;

    QWidget *Owner() const { return m_owner; }
    QWidget *Parent() const { return m_parent; }
    int Count() const { return m_count; }
    const QList<TViewStruct> &Views() const { return m_views; }
    // The template's folder with its trailing separator.
    const QString &Folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    void AddView(const TViewStruct &record);
    // Whether a record of this type makes a control (the others are skipped).
    static bool MakesControl(const QString &type);
    // Creates every control with the panel hidden. On failure the controls
    // created so far are deleted and the panel is left as it was.
    void Build();
    void CreateViews();

    void CreatePage(const TViewStruct &record);
    void CreateEdit(const TViewStruct &record);
    void CreateMemo(const TViewStruct &record);
    void CreateCheckBox(const TViewStruct &record);
    void CreateListBox(const TViewStruct &record);
    void CreateRadioGroup(const TViewStruct &record);
    void CreateComboBox(const TViewStruct &record);
    void CreateSelPic(const TViewStruct &record);
    void CreateDateTimePicker(const TViewStruct &record);
    void CreateLabel(const TViewStruct &record);

    // The document window's font, which every control takes.
    static QFont viewFont();
    static constexpr int kEditMaxBytes = 100;
    // The page picture a "bg" value names.
    static QString pictureFile(const QString &folder, const QString &bg);

private:
    void claimName(const TViewStruct &record);
    void place(QWidget *control, const TViewStruct &record);
    static void nameForAccess(QWidget *control, const TViewStruct &record);
    void watchEnter(QWidget *control);
    void rollBack();

    QWidget *m_owner;
    QWidget *m_parent;
    TViewHost *m_host;
    int m_count = 0;
    QList<TViewStruct> m_views;
    QString m_folder;

    TControlEvents *m_events = nullptr;
    TViewBinding *m_binding = nullptr;
    bool m_ownsEvents = false;
    QList<QPointer<QWidget>> m_created;
    QSet<QString> m_names;
    int m_right = 0;
    int m_bottom = 0;
};
