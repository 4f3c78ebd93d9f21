#pragma once
// The piece-mark scheme dialog's question: whether the scheme chosen for the open job is
// also to become the system-wide default.
#include <string>

namespace twk {

std::string PieceMarkSchemeDefaultQuestion(bool normalChosen);

} // namespace twk
