/*
 * Both functions do throwaway work for what the font libraries keep afterwards.
 */
#include "app/ui/FontConfigWarmUp.h"

#include "core/FixedPitchFonts.h"
#include "mainwindow/ui/TfrmMain.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace twk {

void ReadFontConfiguration() {
    FcInit();
}

void ResolveMainWindowFonts() {
    const QString sample = QStringLiteral("Wg");
    QFontMetrics(QFont()).horizontalAdvance(sample);
    QFontMetrics(MainWindowFont(QFont())).horizontalAdvance(sample);
    // Only there because the call needs somewhere to write; the value is not read.
    bool warn = false;
    QFontMetrics(FixedPitchListFont(nullptr, warn)).horizontalAdvance(sample);
}

} // namespace twk
