/*
 * Holds the replaceable runner and picks it over exec() when set.
 */
#include "platform/ui/ModalRunner.h"

#include <QDialog>

namespace twk {

TModalRunner ModalRunner;

int ShowModal(QDialog &dialog) {
    return ModalRunner ? ModalRunner(dialog) : dialog.exec();
}

} // namespace twk
