#pragma once
// The scope group of the conversion dialogs: its description and the two radio buttons
// that limit a conversion to the selected rows or broaden it to every line.
#include <QGroupBox>
#include <string>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace twk {

class TConversionScopeGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TConversionScopeGroup(QWidget *parent = nullptr);

    QLabel *lblScopeDescription = nullptr;
    QRadioButton *rbLimitScopeToSelectedItems = nullptr;
    QRadioButton *rbBroadenScopeToAllItems = nullptr;

    // The description text and the radio button preselected by the number of selected rows.
    void Prepare(const std::string &description, int selCount);
    bool OnlySelectedItems() const;
};

// The centred Begin Conversion (default) and Cancel buttons of a conversion dialog; Cancel
// rejects the dialog.
QDialogButtonBox *ConversionButtonRow(QDialog *dialog, QPushButton *&begin, QPushButton *&cancel);

// Gives the dialog the height its layout needs at its width, every wrapped text whole (after
// its texts are set and its groups shown or hidden).
void FitDialogHeight(QWidget *dialog);

} // namespace twk
