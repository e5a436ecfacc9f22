// TPrinterSetupDialog: chooses the printer of a printer service, its paper and orientation,
// without printing anything. The choice reaches the service only when the dialog is accepted.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "platform/qt/printer_service.h"

class QComboBox;
class QRadioButton;

namespace ov {

class TPrinterSetupDialog : public QDialog {
public:
    TPrinterSetupDialog(TPrinterService& printer, QWidget* parent = nullptr);

    QComboBox& PrinterBox() { return *printerBox_; }
    QComboBox& PaperBox() { return *paperBox_; }
    QRadioButton& PortraitButton() { return *portrait_; }
    QRadioButton& LandscapeButton() { return *landscape_; }

    // Accepted: the service takes the chosen paper and orientation. Rejected: the printer chosen
    // when the dialog opened comes back with its settings.
    void done(int result) override;

private:
    void PrinterChosen(int index);
    void FillPapers();

    TPrinterService& printer_;
    std::string startPrinter_;
    TPrinterSettings startSettings_;
    std::vector<TPaperInfo> papers_;
    QComboBox* printerBox_;
    QComboBox* paperBox_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};

}  // namespace ov
