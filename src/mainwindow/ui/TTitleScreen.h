#pragma once
// The title screen: the program's name, maker, version and release date, shown at start
// and by Help, About. Creating it activates the stored display style.
#include "core/UserSettings.h"
#include <QDialog>

class QLabel;
class QPushButton;

namespace twk {

class TTitleScreen : public QDialog {
    Q_OBJECT

public:
    // Reads the version file of the program folder; centred on the parent. settings: where
    // the user's display style is kept.
    // The title shows the release installed in the program folder.
    TTitleScreen(const TSettingsList &settings, const std::string &programFolder, QWidget *parent = nullptr);

    QLabel *imgPicture;
    QLabel *lblTitle;
    QLabel *lblBy;
    QLabel *lblMaker;
    QLabel *lblVersion;
    QLabel *lblReleaseDate;
    QPushButton *btnOk;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const TSettingsList &settings_;
};

} // namespace twk
