/*
 * Opens the log viewer through the main window's ViewLog action and lets a DialogScript callback
 * stand in for the user. The callback runs while the viewer is being shown, so it can press the
 * viewer's buttons and copy its lines; the checks on the file, the requests and the pending
 * entries follow once the action returns. Viewing writes the pending entries to the file first,
 * which is why the shown list and the file agree. The layout test does without main window and
 * script and takes the viewer straight from a TSysLog.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The log viewer.
class TestFrmViewLog : public QObject {
    Q_OBJECT
private slots:
    void viewerFirstRunShowsStartAndView();
    void viewerClear_data();
    void viewerClear();
    void viewerCopyEntryWaitsForNextFlush();
    void viewerFailedCopyRecordsNothing();
    void viewerLayout();
};

void TestFrmViewLog::viewerFirstRunShowsStartAndView()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    // The start entry is only pending at this point; the first viewing is what creates the file.
    QVERIFY(!QFile::exists(tree.log()));

    DialogScript script;
    QStringList shown;
    script.respondWith([&](const Dialogs::Request &request, QDialog *modal) {
        if (request.kind == Dialogs::Kind::Modal)
            shown = qobject_cast<TFrmViewLog *>(modal)->Lines();
        return Dialogs::Reply{Dialogs::Answer::Ok, QString(), QDialog::Accepted};
    });
    main.ViewLog->trigger();
    QCOMPARE(script.ofKind(Dialogs::Kind::Modal).size(), 1);
    QCOMPARE(operations(shown), (QStringList{"启动", "查看"}));
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "查看"}));
    QVERIFY(readFile(tree.log()).endsWith("\r\n"));
    // Both entries went to the file before the list was shown, so none is left over for a later
    // flush.
    QVERIFY(main.SysLog().PendingLines().isEmpty());
}

void TestFrmViewLog::viewerClear_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("fileAfter");
    // After Ok one line remains, the entry for the clearing itself; Cancel leaves the two lines
    // that the viewing had written.
    QTest::newRow("ok") << int(Dialogs::Answer::Ok) << QStringList{"清空"};
    QTest::newRow("cancel") << int(Dialogs::Answer::Cancel) << QStringList{"启动", "查看"};
}

void TestFrmViewLog::viewerClear()
{
    QFETCH(int, answer);
    QFETCH(QStringList, fileAfter);

    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    DialogScript script;
    QStringList shownAfter;
    // Runs nested: triggering MenuClear inside the Modal request raises the Question, which this
    // same callback answers before trigger() returns. The reply is local to a call, so the answer
    // to the question does not leak into the viewer's result, and Lines() is read after the
    // outcome.
    script.respondWith([&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::Question)
            reply.answer = Dialogs::Answer(answer);
        if (request.kind == Dialogs::Kind::Modal) {
            auto *viewer = qobject_cast<TFrmViewLog *>(modal);
            viewer->MenuClear->trigger();
            shownAfter = viewer->Lines();
            reply.result = QDialog::Accepted;
        }
        return reply;
    });
    main.ViewLog->trigger();

    const QList<Dialogs::Request> questions = script.ofKind(Dialogs::Kind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text, QStringLiteral("您确实要清空日志吗？"));
    QCOMPARE(questions.first().title, QStringLiteral("Velmarin"));
    QCOMPARE(questions.first().buttons, Dialogs::Buttons::OkCancel);
    QCOMPARE(operations(logLines(tree)), fileAfter);
    QCOMPARE(operations(shownAfter), fileAfter);
    // Holds for the "ok" row only; the line left behind must name the log as its object.
    if (fileAfter.size() == 1)
        QVERIFY(logLines(tree).first().contains(QStringLiteral("日志")));
}

void TestFrmViewLog::viewerCopyEntryWaitsForNextFlush()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    const QString copy = tree.folder() + QStringLiteral("/copy");
    DialogScript script;
    QStringList shownSecond;
    int showings = 0;
    QByteArray logBeforeCopy;
    script.respondWith([&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::SaveFile)
            reply.path = copy; // typed without extension
        if (request.kind == Dialogs::Kind::Modal) {
            auto *viewer = qobject_cast<TFrmViewLog *>(modal);
            // Only the first showing saves. The second must just read the list, or it would ask
            // for a file again.
            if (++showings == 1) {
                // Read after this viewing's own flush and before the save, so a later difference
                // could come only from the copying.
                logBeforeCopy = readFile(tree.log());
                viewer->BitBtn2->click();
            } else {
                shownSecond = viewer->Lines();
            }
        }
        return reply;
    });
    main.ViewLog->trigger();

    const QList<Dialogs::Request> saves = script.ofKind(Dialogs::Kind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().filter, QStringLiteral("Log File|*.log|All File|*.*"));
    QCOMPARE(saves.first().defaultSuffix, QStringLiteral("log"));
    // The copy holds the list as shown; the log file is untouched.
    QCOMPARE(TSysLog::ReadLines(copy + QStringLiteral(".log")), logLines(tree));
    QCOMPARE(readFile(tree.log()), logBeforeCopy);
    // The one pending entry is 保存, written after the viewing had flushed.
    QCOMPARE(main.SysLog().PendingLines().size(), 1);

    main.ViewLog->trigger();
    // The second viewing flushes 保存 together with its own 查看, so the save stands at index 2,
    // between the two viewings.
    QCOMPARE(operations(shownSecond), (QStringList{"启动", "查看", "保存", "查看"}));
    QVERIFY(shownSecond.at(2).contains(QStringLiteral("日志（") + copy + QStringLiteral(".log）")));
}

// The target folder does not exist, so the copy cannot be written: one error box is expected and
// no 保存 entry. 启动 and 查看 are already in the file by then, so a pending line could only come from
// the save.
void TestFrmViewLog::viewerFailedCopyRecordsNothing()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    DialogScript script;
    script.respondWith([&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::SaveFile)
            reply.path = tree.folder() + QStringLiteral("/no/such/folder/copy.log");
        if (request.kind == Dialogs::Kind::Modal)
            qobject_cast<TFrmViewLog *>(modal)->MenuSave->trigger();
        return reply;
    });
    main.ViewLog->trigger();
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).first().title, QStringLiteral("Velmarin"));
    QVERIFY(main.SysLog().PendingLines().isEmpty());
}

void TestFrmViewLog::viewerLayout()
{
    TSysLog log(QStringLiteral("/unused.log"));
    TFrmViewLog *viewer = log.Viewer();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("查看日志"));
    QCOMPARE(captions(viewer->MainMenu1->actions().first()->menu()),
             (QStringList{"保存(&S)...", "清空(&C)", "", "退出(&X)"}));
    QCOMPARE(viewer->HeaderControl1->count(), 4);
    const QList<int> widths = {70, 80, 70, 200};
    const QStringList names = {"日期", "时间", "操作", "对象"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(viewer->HeaderControl1->sectionSize(i), widths[i]);
        QCOMPARE(viewer->HeaderControl1->sectionResizeMode(i), QHeaderView::Fixed);
        QCOMPARE(viewer->HeaderControl1->model()->headerData(i, Qt::Horizontal).toString(), names[i]);
    }
    // isHidden() and not !isVisible(): the viewer is never shown here, so isVisible() would be
    // false for its children whatever their own setting.
    QVERIFY(viewer->Panel1->isHidden());
    QVERIFY(viewer->BitBtn3->isDefault());
    // "退出(&X)" presses "关闭", which ends the showing.
    QSignalSpy accepted(viewer, &QDialog::accepted);
    // The spy has to exist before the trigger, as it records only signals emitted after its
    // creation.
    viewer->MenuExit->trigger();
    QCOMPARE(accepted.size(), 1);
}

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code is not linked.
KELVO_REGISTER_TEST(TestFrmViewLog)
#include "TestFrmViewLog.moc"
