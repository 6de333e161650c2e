// Times the recovery copy of the sample application as the program takes it
// while the user types: the bytes Save would write, made on the window's
// thread from the document's data, then handed to the store's own thread,
// which writes the copy and its description to disk (each synced and renamed
// into place). Only the first part holds up typing; the second is shown for
// what it costs the disk.
#include "../BenchFigures.h"
#include "DataFile.h"
#include "DataFileKind.h"
#include "LoadView.h"
#include "TFormData.h"
#include "TRecoveryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kStage = QStringLiteral(KELVO_STAGE_DIR);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<DataFileKind> kinds =
        DataFileKind::LoadList(kStage + QStringLiteral("/config/config.ini"), kStage + QStringLiteral("/config/"));
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "no staged kinds under %s\n", qPrintable(kStage));
        return 1;
    }
    const DataFileKind &kind = kinds.at(0);
    const QString mapping = QFileInfo(kind.TemplatePath).path() + QStringLiteral("/dataprint.ini");
    const QString sample = kStage + QStringLiteral("/data/sample-drug.dda");
    TFormData data;
    LoadFormData(kind.TemplatePath, data);
    ReadDataFile(mapping, sample, data);

    QTemporaryDir dir;
    TRecoveryStore store(dir.path(), [&](int) -> std::optional<TRecoveryStore::Snapshot> {
        return TRecoveryStore::Snapshot{DataFileBytes(mapping, QStringLiteral("recovery") + kind.Extension, data),
                                        sample, kind.Extension};
    });
    store.writeCopy(1);   // the field map read once, as the program has read it at Open
    store.waitForWrites();

    const double windowMs = BenchFigures::medianMs(51, [&] { store.writeCopy(1); });
    store.waitForWrites();
    BenchFigures::reportMs("recovery copy of the sample application, window's thread", windowMs, 5);
    const double wholeMs = BenchFigures::medianMs(21, [&] {
        store.writeCopy(1);
        store.waitForWrites();
    });
    BenchFigures::reportMs("the same copy written to disk (store's thread)", wholeMs);
    return 0;
}
