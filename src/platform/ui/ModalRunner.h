#pragma once
// Every modal dialog of the program is shown through ShowModal, so that a test can answer
// it: with no runner installed it is the dialog's own exec().
#include <functional>

class QDialog;

namespace twk {

using TModalRunner = std::function<int(QDialog &)>;

// Empty in the program; a test installs one and empties it again when it ends.
extern TModalRunner ModalRunner;

int ShowModal(QDialog &dialog);

} // namespace twk
