/*
 * Lets the user choose where a report goes and with which printer settings. The constructor builds
 * the three groups from a copy of the engine's options, then fills the printer controls from the
 * caller's QPrinter. Printer settings are written straight back to that QPrinter, while
 * destination and zoom are handed out through options(). OK stores the settings and closes with a
 * code that names the destination.
 */
#include "TFrmOutputSetup.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TPrinterChoice.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmOutputSetup::TFrmOutputSetup(const TRvOptions &options, QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_options(options), m_printer(printer)
{
    setObjectName(QStringLiteral("OutputSetup"));
    setWindowTitle(options.titleSetup);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    auto *destBox = new QGroupBox(QStringLiteral("输出到"), this);
    // Comes before buildPreviewBox, which looks at RBPreview to decide whether its group is
    // enabled.
    buildDestinations(destBox);
    layout->addWidget(destBox);
    auto *printerBox = new QGroupBox(QStringLiteral("打印机"), this);
    buildPrinterBox(printerBox);
    layout->addWidget(printerBox);
    auto *previewBox = new QGroupBox(QStringLiteral("预览设置"), this);
    buildPreviewBox(previewBox);
    layout->addWidget(previewBox);

    auto *buttons = new QDialogButtonBox(this);
    BtnOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    layout->addWidget(buttons);
    // The guard keeps an exception from the handler from passing through Qt's event loop, which
    // does not support that.
    connect(BtnOK, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BtnOKClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Last, because it writes to controls that buildPrinterBox creates.
    loadFromPrinter();
}

void TFrmOutputSetup::buildDestinations(QWidget *box)
{
    auto *row = new QHBoxLayout(box);
    const auto allowed = m_options.allowed;
    // A destination that is not allowed gets no button and leaves its member null, so users of
    // RBPrinter, RBPreview and RBFile test the pointer first. The cast gives both returns of the
    // lambda the same type.
    auto addChoice = [&](const char *name, const QString &caption, TRvOptions::Destination d) {
        if (!allowed.testFlag(d))
            return static_cast<QRadioButton *>(nullptr);
        auto *rb = new QRadioButton(caption, box);
        rb->setObjectName(QLatin1String(name));
        rb->setChecked(m_options.defaultDestination == d);
        row->addWidget(rb);
        return rb;
    };
    RBPrinter = addChoice("RBPrinter", QStringLiteral("打印机"), TRvOptions::Destination::Printer);
    RBPreview = addChoice("RBPreview", QStringLiteral("预览"), TRvOptions::Destination::Preview);
    RBFile = addChoice("RBFile", QStringLiteral("文件"), TRvOptions::Destination::File);

    // When the preselected destination is not offered, the first offered one is.
    const QList<QRadioButton *> offered = {RBPreview, RBPrinter, RBFile};
    // With Printer and Preview allowed but File as the default, no button is checked so far and
    // the loop below checks RBPreview. The list puts preview first, though the row shows the
    // printer first. A null entry is passed over, and with nothing offered nothing gets checked.
    bool anyChecked = false;
    for (QRadioButton *rb : offered)
        anyChecked = anyChecked || (rb && rb->isChecked());
    for (QRadioButton *rb : offered) {
        if (!anyChecked && rb) {
            rb->setChecked(true);
            break;
        }
    }
}

void TFrmOutputSetup::buildPrinterBox(QWidget *box)
{
    auto *form = new QFormLayout(box);
    auto *nameRow = new QHBoxLayout;
    LblPrinter = new QLabel(box);
    LblPrinter->setObjectName(QStringLiteral("LblPrinter"));
    BtnPrinterSetup = new QPushButton(QStringLiteral("打印机设置..."), box);
    BtnPrinterSetup->setObjectName(QStringLiteral("BtnPrinterSetup"));
    nameRow->addWidget(LblPrinter, 1);
    nameRow->addWidget(BtnPrinterSetup);
    form->addRow(QStringLiteral("名称："), nameRow);

    SpnCopies = new QSpinBox(box);
    SpnCopies->setObjectName(QStringLiteral("SpnCopies"));
    SpnCopies->setRange(1, 999);
    form->addRow(QStringLiteral("份数："), SpnCopies);

    ChkCollate = new QCheckBox(QStringLiteral("逐份打印"), box);
    ChkCollate->setObjectName(QStringLiteral("ChkCollate"));
    form->addRow(QString(), ChkCollate);

    CobDuplex = new QComboBox(box);
    CobDuplex->setObjectName(QStringLiteral("CobDuplex"));
    // The item data holds the QPrinter mode as a number. Loading and storing go by that number, so
    // rows can be reordered without changing their meaning.
    CobDuplex->addItem(QStringLiteral("单面"), int(QPrinter::DuplexNone));
    CobDuplex->addItem(QStringLiteral("双面，长边翻转"), int(QPrinter::DuplexLongSide));
    CobDuplex->addItem(QStringLiteral("双面，短边翻转"), int(QPrinter::DuplexShortSide));
    CobDuplex->addItem(QStringLiteral("打印机默认"), int(QPrinter::DuplexAuto));
    form->addRow(QStringLiteral("双面打印："), CobDuplex);

    connect(BtnPrinterSetup, &QPushButton::clicked, this,
            [this] { ErrorGuard::run([this] { BtnPrinterSetupClick(); }); });
}

void TFrmOutputSetup::buildPreviewBox(QWidget *box)
{
    auto *form = new QFormLayout(box);
    CobZoom = new QComboBox(box);
    CobZoom->setObjectName(QStringLiteral("CobZoom"));
    CobZoom->addItem(QStringLiteral("整页"), int(TRvOptions::PreviewZoom::FitPage));
    CobZoom->addItem(QStringLiteral("页宽"), int(TRvOptions::PreviewZoom::FitWidth));
    CobZoom->addItem(QStringLiteral("实际大小"), int(TRvOptions::PreviewZoom::Actual));
    // Selects the row by its stored enum value, not by its position.
    CobZoom->setCurrentIndex(CobZoom->findData(int(m_options.zoom)));
    form->addRow(QStringLiteral("显示比例："), CobZoom);
    // Without a preview button the zoom cannot be changed here, but options() still returns the
    // value selected above.
    box->setEnabled(RBPreview != nullptr);
}

TRvOptions::Destination TFrmOutputSetup::chosenDestination() const
{
    if (RBPrinter && RBPrinter->isChecked())
        return TRvOptions::Destination::Printer;
    if (RBFile && RBFile->isChecked())
        return TRvOptions::Destination::File;
    // Preview is also the answer when no button is checked or none exists.
    return TRvOptions::Destination::Preview;
}

TRvOptions TFrmOutputSetup::options() const
{
    // Starts from the copy taken at construction, so settings the window does not show come back
    // unchanged.
    TRvOptions options = m_options;
    options.defaultDestination = chosenDestination();
    options.zoom = TRvOptions::PreviewZoom(CobZoom->currentData().toInt());
    return options;
}

void TFrmOutputSetup::loadFromPrinter()
{
    LblPrinter->setText(TPrinterChoice::caption(m_printer));
    // A count below 1 shows as 1. The spin box's range also caps it: 1200 shows as 999, and
    // storeToPrinter would then write 999.
    SpnCopies->setValue(qMax(1, m_printer.copyCount()));
    ChkCollate->setChecked(m_printer.collateCopies());
    // findData gives -1 for a mode without a row; the first row, single-sided, then stands in for
    // it.
    const int duplex = CobDuplex->findData(int(m_printer.duplex()));
    CobDuplex->setCurrentIndex(duplex < 0 ? 0 : duplex);
}

void TFrmOutputSetup::storeToPrinter()
{
    m_printer.setCopyCount(SpnCopies->value());
    m_printer.setCollateCopies(ChkCollate->isChecked());
    m_printer.setDuplex(QPrinter::DuplexMode(CobDuplex->currentData().toInt()));
}

void TFrmOutputSetup::BtnPrinterSetupClick()
{
    // Stored first so that the printer dialog opens with the values typed here. The controls are
    // reloaded only when it returns true, as the dialog may have changed the printer, its copies
    // or its duplex mode.
    storeToPrinter();
    if (TPrinterChoice::runDialog(m_printer, this, QStringLiteral("打印机设置"), 0, m_options.pdfSuggestion))
        loadFromPrinter();
}

void TFrmOutputSetup::BtnOKClick()
{
    // Must precede done(), after which the caller may go on to use the printer.
    storeToPrinter();
    // The codes start at 2, apart from QDialog's Rejected (0) and Accepted (1), so the dialog's
    // result alone tells the caller the destination. Cancel goes through reject() and gives 0,
    // which equals SetupCancelled.
    switch (chosenDestination()) {
    case TRvOptions::Destination::Printer:
        done(SetupPrinter);
        break;
    case TRvOptions::Destination::File:
        done(SetupFile);
        break;
    case TRvOptions::Destination::Preview:
        done(SetupPreview);
        break;
    }
}
