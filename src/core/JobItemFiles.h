#pragma once
// A job's item files as every reader of a whole job takes them: one type's missing or
// damaged file never keeps the job's other lines out of reach.
// - a missing item file: one message names the type and the file, and the type's lines are
//   left out;
// - a file that exists but cannot be opened (no permission): one message in plain words,
//   the type's lines are left out, and nothing may write over the file while it cannot be
//   read (Unreadable);
// - a file too short for its count: one message, and the type's lines are left out;
// - a record that cannot be read: it and the later lines of that type become the
//   "*** DATA READ ERROR! ***" item after one message.
// A damaged file is left where it is, so every later read gives the same lines; whoever
// writes over it or deletes it first keeps a byte-identical copy (KeepDamagedItemFileCopy).
// Other read failures raise.
#include "core/Files.h"
#include "core/Globals.h"

#include <array>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// The messages of a type's item file that is missing, cannot be opened (systemErrorCode, the
// open's errno), is too short for its count, or is damaged from a record on (readError, the
// record's message).
std::string MissingItemFileMessage(int materialType, const std::string &fileName, int lines);
std::string UnreadableItemFileMessage(int materialType, const std::string &fileName, int systemErrorCode,
                                      int lines);
std::string ItemFileWithoutCountMessage(int materialType, const std::string &fileName, int lines);
std::string DamagedItemFileMessage(const std::string &readError, const std::string &fileName);
// Why a save or merge that would put lines into a type's file that cannot be opened is refused.
std::string UnreadableTypeNotSavedMessage(int materialType, const std::string &fileName);
// A byte-identical copy of a damaged item file beside it, under its name + ".Damaged" (a
// number added when that is taken, so no earlier copy is ever written over); answers the
// copy's name. Raises when the copy cannot be made: nothing may then write over the file.
std::string KeepDamagedItemFileCopy(const std::string &fileName,
                                    TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Opens an existing item file for reading (others may read); one that cannot be opened is
// named in plain words on report (UnreadableItemFileMessage) and answers false. Other
// failures raise.
bool OpenItemFileOrLeaveOut(TRecordFile &file, int materialType, int listedLines, Prompt &report);

// One type's lines of a job, read from its item file.
struct TJobTypeItems {
    // As many as the job lists (the read-error items included), or none when left out.
    std::vector<TMaterialItem> Items;
    // The file is missing, cannot be opened or is too short for its count: the type's lines
    // are left out.
    bool LeftOut = false;
    // The file is too short for its count or has a record that cannot be read: a writer that
    // replaces or deletes it keeps a copy first.
    bool Damaged = false;
    // The file exists but cannot be opened: nothing may write over it or delete it.
    bool Unreadable = false;
    // In a file read whole, the byte where its listed records end.
    std::int64_t RecordsEnd = 0;
    // The lines the job lists of the type, read or not.
    int ListedLines = 0;
    // The records read before the first that could not be read: Items beyond are placeholders.
    int Readable = 0;
};

// The listed lines of one type from its item file, by the rules above.
TJobTypeItems ReadJobTypeItems(const std::string &fileName, int materialType, int listedLines, Prompt &report,
                               TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// A whole job's lines: its type sequence without the lines left out, and the lines of each
// type in job order.
struct TJobItems {
    std::string TypeSequence;
    std::array<TJobTypeItems, MaterialTypeCount + 1> Types;
    int Lines(int materialType) const { return int(Types[std::size_t(materialType)].Items.size()); }
};

// Reads the job's checked type sequence, then each listed type's file once, in the order the
// sequence first names them. A job without a type sequence has no lines.
TJobItems ReadJobItems(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &report,
                       TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The same for a type sequence the caller has read (ReadCheckedTypeSequence).
TJobItems ReadJobItemsOfSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                 const std::string &typeSequence, Prompt &report,
                                 TFileRetryPolicy &policy = ProgramFileRetryPolicy());

} // namespace twk
