#pragma once
// The scope group of the conversion dialogs: its description and the two radio buttons
// that limit a conversion to the selected rows or broaden it to every line.
#include <QGroupBox>
#include <string>

class QLabel;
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

// Hides a dialog's validity group at its first show and shrinks the dialog by the group's
// height and the spacing around it; the controls below move up with the layout.
void HideGroupAndShrink(QWidget *dialog, QWidget *group);

} // namespace twk
