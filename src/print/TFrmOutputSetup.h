#pragma once
#include "TRvOptions.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The output set-up window: destination (printer, preview, and file where
// the options allow it), copies, collation, duplex, printer set-up and the
// preview's zoom. It takes the engine's options and gives them back as the
// user left them; it closes with a SetupResult code.
class TFrmOutputSetup : public QDialog {
    Q_OBJECT
public:
    // Accepted takes the destination chosen in the window.
    enum SetupResult { SetupCancelled = 0, SetupAccepted = 1, SetupPrinter = 2, SetupPreview = 3, SetupFile = 4 };

    TFrmOutputSetup(const TRvOptions &options, QPrinter &printer, QWidget *parent = nullptr);

    TRvOptions::Destination chosenDestination() const;
    // The options with the destination and zoom the window shows.
    TRvOptions options() const;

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

    TRvOptions m_options;
    QPrinter &m_printer;
};
