/*
 * Keeps copies of changed documents on disk and finds those an earlier run left behind. A change
 * marks its number as due, and the timer takes the snapshots and queues their files for a single
 * writer thread. m_written remembers the data file queued for each number, so that saving, closing
 * or a change of extension can remove it. At start, copies that do not carry this run's prefix are
 * sorted into readable ones and ones moved aside.
 */
#include "TRecoveryStore.h"
#include "PlatformFiles.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "XmlDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

const QString Unreadable = QStringLiteral("unreadable/");
constexpr int Format = 1;

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The time in milliseconds, or -1 for an untitled document or a missing file, so that "no file"
// can be compared like any other time.
qint64 diskTime(const QString &path)
{
    const QFileInfo info(path);
    return path.isEmpty() || !info.exists() ? -1 : info.lastModified().toMSecsSinceEpoch();
}

// The extension of a data file name of a copy: letters and digits only, so
// that a meta file never names a place outside the folder.
bool plainExtension(const QString &extension)
{
    // ".dda" passes; a lone ".", "../x" and ".d.a" do not. Having just one dot also lets
    // completeBaseName() recover the base from a data file's name.
    if (extension.size() < 2 || extension.at(0) != QLatin1Char('.'))
        return false;
    return std::all_of(extension.cbegin() + 1, extension.cend(),
                       [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
}

void report(const QString &what)
{
    // Built whole and written in one call, since both the calling thread and the writer thread
    // report.
    const QByteArray line = (QStringLiteral("recovery: ") + what + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

} // namespace

// The run's name joins the start time and the process id in base 36, so two programs started in
// the same millisecond still differ.
TRecoveryStore::TRecoveryStore(const QString &folder, SnapshotSource source)
    : m_folder(withSlash(folder))
    , m_source(std::move(source))
    , m_run(QStringLiteral("%1-%2")
                .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
                .arg(QCoreApplication::applicationPid(), 0, 36))
{
    // One writer: the writes and removals of a copy happen in the order asked.
    m_writer.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(CopyDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TRecoveryStore::writeDue);
}

TRecoveryStore::~TRecoveryStore()
{
    m_timer.stop();
    // A copy of the keys, because remove() takes entries out of m_written during the loop.
    const QList<int> numbers = m_written.keys();
    for (int number : numbers)
        remove(number);
    // The queued removals must finish, or copies would be left and offered at the next start.
    m_writer.waitForDone();
}

QString TRecoveryStore::folderFor(bool perUser, const QString &kelvoIni)
{
    if (!perUser)
        return QFileInfo(kelvoIni).absolutePath() + QStringLiteral("/recovery/");
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the folder would otherwise depend on the current
    // directory.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return withSlash(state) + QStringLiteral("kelvo/recovery/");
}

QString TRecoveryStore::baseName(int number) const
{
    return m_run + QLatin1Char('-') + QString::number(number);
}

void TRecoveryStore::noteChange(int number)
{
    m_due.insert(number);
    // A running timer is not restarted, so steady typing cannot put the copy off: changes at 0 s
    // and 1.5 s are both copied at 2 s.
    if (!m_timer.isActive())
        m_timer.start();
}

void TRecoveryStore::writeDue()
{
    // Emptied before the loop, so a change noted meanwhile is kept for the next round.
    const QSet<int> due = std::exchange(m_due, {});
    for (int number : due)
        writeCopy(number);
}

bool TRecoveryStore::writeCopy(int number)
{
    m_due.remove(number);
    std::optional<Snapshot> snapshot;
    try {
        snapshot = m_source(number);
    } catch (const std::exception &e) {
        // A view that cannot be written now is written with its next change.
        report(QString::fromUtf8(e.what()));
        return false;
    }
    if (!snapshot || !plainExtension(snapshot->extension))
        return false;
    const QString base = baseName(number);
    // Empty when this document has no copy yet.
    const QString previous = m_written.value(number);
    const QString dataName = base + snapshot->extension;
    // A document saved under another kind's name leaves no copy of the old name.
    if (!previous.isEmpty() && previous != dataName)
        queueRemove(previous);
    m_written.insert(number, dataName);
    queueWrite(base, *snapshot);
    return true;
}

void TRecoveryStore::queueWrite(const QString &base, const Snapshot &snapshot)
{
    QJsonObject meta;
    meta.insert(QStringLiteral("format"), Format);
    meta.insert(QStringLiteral("path"), snapshot.path);
    meta.insert(QStringLiteral("extension"), snapshot.extension);
    // A JSON number is a double, which holds present-day milliseconds exactly.
    meta.insert(QStringLiteral("disk"), double(diskTime(snapshot.path)));
    meta.insert(QStringLiteral("written"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    const QByteArray metaBytes = QJsonDocument(meta).toJson();
    const QString folder = m_folder;
    const QString dataFile = m_folder + base + snapshot.extension;
    const QString metaPath = metaFile(base);
    const QByteArray bytes = snapshot.bytes;
    // The task holds its own copies of all it needs and does not touch the store's members, which
    // belong to the calling thread.
    m_writer.start([folder, dataFile, metaPath, bytes, metaBytes] {
        try {
            QDir().mkpath(folder);
            // The data first: a meta file always names a whole copy.
            AtomicFile::write(dataFile, bytes);
            AtomicFile::write(metaPath, metaBytes);
        } catch (const std::exception &e) {
            // An exception must not leave a pool task, so a failed write is only reported.
            report(QString::fromUtf8(e.what()));
        }
    });
}

void TRecoveryStore::queueRemove(const QString &dataName)
{
    const QString dataFile = m_folder + dataName;
    const QString metaPath = metaFile(QFileInfo(dataName).completeBaseName());
    m_writer.start([dataFile, metaPath] {
        // The meta file first: a data file without one is no copy.
        QFile::remove(metaPath);
        QFile::remove(dataFile);
    });
}

void TRecoveryStore::remove(int number)
{
    m_due.remove(number);
    // take() also forgets the name, so a second remove() for the number queues nothing.
    const QString dataName = m_written.take(number);
    if (!dataName.isEmpty())
        queueRemove(dataName);
}

void TRecoveryStore::waitForWrites()
{
    // Covers only what is already queued; numbers still waiting in m_due are not written by this.
    m_writer.waitForDone();
}

TRecoveryStore::LeftCopies TRecoveryStore::takeLeftCopies()
{
    LeftCopies left;
    const QDir folder(m_folder);
    const QFileInfoList metas =
        folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : metas) {
        const QString base = info.completeBaseName();
        // This run's own copies belong to open documents and are not left ones.
        if (base.startsWith(m_run + QLatin1Char('-')))
            continue;
        QFile file(info.filePath());
        // A file that cannot be opened or parsed gives an empty object, which fails the format
        // test below and is moved aside.
        const QJsonObject meta = file.open(QIODevice::ReadOnly)
            ? QJsonDocument::fromJson(file.readAll()).object()
            : QJsonObject();
        file.close();
        LeftCopy copy;
        copy.extension = meta.value(QStringLiteral("extension")).toString();
        copy.path = meta.value(QStringLiteral("path")).toString();
        copy.written = QDateTime::fromString(meta.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
        const bool known = meta.value(QStringLiteral("format")).toInt() == Format && plainExtension(copy.extension);
        copy.dataFile = known ? m_folder + base + copy.extension : QString();
        bool readable = known && QFileInfo(copy.dataFile).isFile();
        if (readable) {
            try {
                // Loaded only to see whether it parses; the result is dropped.
                XmlDocument::load(copy.dataFile);
            } catch (const std::exception &) {
                readable = false;
            }
        }
        if (!readable) {
            // The data file goes first where it exists, because moveAside() returns the place of
            // the first file.
            QStringList files;
            if (!copy.dataFile.isEmpty() && QFileInfo::exists(copy.dataFile))
                files << copy.dataFile;
            files << info.filePath();
            left.keptAside << moveAside(files);
            continue;
        }
        const qint64 disk = qint64(meta.value(QStringLiteral("disk")).toDouble(-1));
        // A file deleted since the copy gives -1 against its old time and counts as changed; one
        // missing both times gives -1 twice and does not.
        copy.diskChanged = !copy.path.isEmpty() && diskTime(copy.path) != disk;
        left.readable << copy;
    }
    return left;
}

QString TRecoveryStore::moveAside(const QStringList &files)
{
    const QString aside = m_folder + Unreadable;
    QDir().mkpath(aside);
    QString first;
    for (const QString &path : files) {
        QString target = aside + QFileInfo(path).fileName();
        // Earlier files set aside are not replaced: a taken name gets the prefix "2-", then "3-"
        // and so on.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = aside + QStringLiteral("%1-%2").arg(n).arg(QFileInfo(path).fileName());
        // When the move fails the file stays where it was, and that place is named.
        const QString shown = QFile::rename(path, target) ? target : path;
        if (first.isEmpty())
            first = shown;
    }
    return PlatformFiles::displayPath(first);
}

void TRecoveryStore::dropLeftCopies(const QList<LeftCopy> &copies)
{
    for (const LeftCopy &copy : copies) {
        // The meta file goes first here too, so an interruption leaves no meta file without its
        // data.
        QFile::remove(metaFile(QFileInfo(copy.dataFile).completeBaseName()));
        QFile::remove(copy.dataFile);
    }
}

QString TRecoveryStore::keepAside(const LeftCopy &copy)
{
    return moveAside({copy.dataFile, metaFile(QFileInfo(copy.dataFile).completeBaseName())});
}
