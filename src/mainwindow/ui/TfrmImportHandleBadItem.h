#pragma once
// "Import Error": shown for every line the import could not enter. The caller sets the
// placeholder check box (enabled, checked) and reads it and rbCancelImport afterwards.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmImportHandleBadItem : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImportHandleBadItem(QWidget *owner = nullptr);

    QCheckBox *cbAddPlaceHolderItem = nullptr;
    QRadioButton *rbContinueImport = nullptr;
    QRadioButton *rbCancelImport = nullptr;
    QPushButton *btnOk = nullptr;

    void btnOkClick();
};

} // namespace twk
