#pragma once
// The nesting module's commands in the main window.
#include <functional>

namespace twk {

class TMainWindowLink;
class TWorkstation;
struct TLengthNestingValues;

// Nesting > Nest Material: the job is saved and checked for nestable material (and for a
// nest already made), then the nest launch dialog is shown. lengthValues: the length-nesting
// values, which carry over from one nest to the next in a run.
void NestMaterialClick(TMainWindowLink &window, TWorkstation &session, TLengthNestingValues &lengthValues);

// Answers Nest Material as wired, holding the run's length-nesting values, for the commands
// that offer to nest the job.
std::function<void()> WireNestingCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
