#pragma once
// A job's item files as every reader of a whole job takes them: one type's missing or
// damaged file never keeps the job's other lines out of reach.
// - a missing item file: one message names the type and the file, and the type's lines are
//   left out;
// - a file too short for its count: set aside (SetDamagedFileAside) untouched, one message,
//   and the type's lines are left out;
// - a record that cannot be read: it and the later lines of that type become the
//   "*** DATA READ ERROR! ***" item, and the file is set aside after one message.
// A damaged file that cannot be set aside raises, as do other open and read failures.
#include "core/Files.h"
#include "core/Globals.h"

#include <array>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// The messages of a type's item file that is missing, too short for its count (renamed to
// aside), or damaged from a record on (readError, the record's message).
std::string MissingItemFileMessage(int materialType, const std::string &fileName, int lines);
std::string ItemFileWithoutCountMessage(int materialType, const std::string &fileName,
                                        const std::string &aside, int lines);
std::string DamagedItemFileMessage(const std::string &readError, const std::string &fileName,
                                   const std::string &aside);
// Sets a damaged item file aside and answers its new name; one that cannot be renamed
// raises, since a save would write over it.
std::string SetDamagedItemFileAside(const std::string &fileName);

// One type's lines of a job, read from its item file.
struct TJobTypeItems {
    // As many as the job lists (the read-error items included), or none when left out.
    std::vector<TMaterialItem> Items;
    // The file is missing or too short for its count: the type's lines are left out.
    bool LeftOut = false;
    // The file was damaged and has been set aside: nothing of it is left under its name.
    bool SetAside = false;
    // In a file read whole, the byte where its listed records end.
    std::int64_t RecordsEnd = 0;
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
