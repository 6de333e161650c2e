/*
 * Lists the problems of one data file in a dock panel and reports which one the user picks. Show
 * replaces the whole list and keeps each problem's field tag in its row; Choose reads that tag
 * back and emits it with the stored path. Activation by the tree and the Enter key caught by the
 * event filter both end in Choose.
 */
#include "TFrmCheckResults.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The field's tag is stored under this role in column 0, whichever column the user clicks.
constexpr int TagRole = Qt::UserRole + 1;

QString summaryOf(const QString &caption, const QList<TFormProblem> &problems)
{
    const int errors = TFormCheck::errorCount(problems);
    // Whatever is not counted as an error is a note: 5 problems with 2 errors give 3 notes.
    const int notes = int(problems.size()) - errors;
    if (problems.isEmpty())
        return QStringLiteral("%1：未发现问题。").arg(caption);
    return QStringLiteral("%1：%2 处问题，%3 条提示。双击或按回车转到该项。").arg(caption).arg(errors).arg(notes);
}

} // namespace

TFrmCheckResults::TFrmCheckResults(QWidget *parent) : QDockWidget(QStringLiteral("检查结果"), parent)
{
    setObjectName(QStringLiteral("DockCheckResults"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 2, 4, 4);
    LblSummary = new QLabel(body);
    LblSummary->setObjectName(QStringLiteral("LblSummary"));
    LblSummary->setTextFormat(Qt::PlainText);
    LVResults = new QTreeWidget(body);
    LVResults->setObjectName(QStringLiteral("LVResults"));
    LVResults->setRootIsDecorated(false);
    LVResults->setUniformRowHeights(true);
    LVResults->setHeaderLabels({QStringLiteral("页"), QStringLiteral("项目"), QStringLiteral("问题"),
                                QStringLiteral("可接受的内容")});
    LVResults->header()->setStretchLastSection(true);
    // The tree has the focus when Enter is pressed, so its key events must be watched here.
    LVResults->installEventFilter(this);
    layout->addWidget(LblSummary);
    layout->addWidget(LVResults);
    setWidget(body);
    connect(LVResults, &QTreeWidget::itemActivated, this, &TFrmCheckResults::Choose);
}

void TFrmCheckResults::Show(const QString &caption, const QString &path, const QList<TFormProblem> &problems)
{
    m_path = path;
    m_problems = problems;
    // Read before clear(), which loses the current row; it is -1 when there is none.
    const int current = LVResults->currentIndex().row();
    LVResults->clear();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    QList<QTreeWidgetItem *> items;
    for (const TFormProblem &p : problems) {
        auto *item = new QTreeWidgetItem({QString::number(p.page), p.field, p.what, p.accepted});
        item->setIcon(0, p.severity == TFormProblem::Error ? error : note);
        item->setData(0, TagRole, p.tag);
        item->setToolTip(2, p.what);
        item->setToolTip(3, p.accepted);
        items.append(item);
    }
    // Added in one call, and before the columns are measured and a current item is set, since both
    // need the rows in the tree.
    LVResults->addTopLevelItems(items);
    // The last column is left out because it stretches over the remaining width.
    for (int column = 0; column < 3; ++column)
        LVResults->resizeColumnToContents(column);
    // Keeps the user's place when the check is run again: row 7 of a list that now has 3 entries
    // becomes row 2, and -1 becomes row 0.
    if (!items.isEmpty())
        LVResults->setCurrentItem(items.value(qBound(0, current, int(items.size()) - 1)));
    LblSummary->setText(summaryOf(caption, problems));
}

void TFrmCheckResults::Clear()
{
    m_path.clear();
    m_problems.clear();
    LVResults->clear();
    LblSummary->setText(QString());
}

void TFrmCheckResults::Choose(QTreeWidgetItem *item)
{
    // The item is null when Enter is pressed with no current entry, as in an empty list.
    if (item)
        emit FieldChosen(m_path, item->data(0, TagRole).toInt());
}

// Enter on an entry chooses it, also where the style does not activate items
// with it.
bool TFrmCheckResults::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LVResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose(LVResults->currentItem());
            // The key stops here, so a style that activates items on Enter does not emit
            // FieldChosen a second time.
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
