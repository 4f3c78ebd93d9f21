#pragma once
// The title screen: the program's name, maker, version and release date, shown at start
// and by Help, About. Creating it activates the stored display style.
#include <QDialog>

class QLabel;
class QPushButton;

namespace twk {

class TTitleScreen : public QDialog {
    Q_OBJECT

public:
    // Reads the version file of the program folder; centred on the parent.
    explicit TTitleScreen(QWidget *parent = nullptr);

    QLabel *imgPicture;
    QLabel *lblTitle;
    QLabel *lblBy;
    QLabel *lblMaker;
    QLabel *lblVersion;
    QLabel *lblReleaseDate;
    QPushButton *btnOk;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace twk
