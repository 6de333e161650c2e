#pragma once
#include "TRvSystem.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The output set-up window: destination (printer, preview, and file where
// the engine allows it), copies, collation, duplex, printer set-up and the
// preview's zoom. Closes with a TRvSystem::SetupResult code.
class TFrmOutputSetup : public QDialog {
    Q_OBJECT
public:
    TFrmOutputSetup(TRvSystem &system, QPrinter &printer, QWidget *parent = nullptr);

    TRvSystem::Destination chosenDestination() const;

    QRadioButton *RBPrinter = nullptr;
    QRadioButton *RBPreview = nullptr;
    QRadioButton *RBFile = nullptr;
    QLabel *LblPrinter = nullptr;
    QPushButton *BtnPrinterSetup = nullptr;
    QSpinBox *SpnCopies = nullptr;
    QCheckBox *ChkCollate = nullptr;
    QComboBox *CobDuplex = nullptr;
    QComboBox *CobZoom = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void buildDestinations(QWidget *box);
    void buildPrinterBox(QWidget *box);
    void buildPreviewBox(QWidget *box);
    void loadFromPrinter();
    void storeToPrinter();
    void BtnPrinterSetupClick();
    void BtnOKClick();

    TRvSystem &m_system;
    QPrinter &m_printer;
};
