#pragma once
// The four ways a job's item file fails its readers, made on a job's file under test, and the
// texts the readers give for them. A file without read permission is made by a retry policy
// that refuses to open it (tests run as root too, where permissions do not bite).
#include "common/TempDir.h"
#include "core/Files.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace twk::test {

enum class ItemFileDamage { Missing, CutShort, ZeroFilled, Unreadable };

inline const char *DamageName(ItemFileDamage damage) {
    switch (damage) {
    case ItemFileDamage::Missing:
        return "missing";
    case ItemFileDamage::CutShort:
        return "cut short";
    case ItemFileDamage::ZeroFilled:
        return "zero-filled";
    case ItemFileDamage::Unreadable:
        return "unreadable";
    }
    return "";
}

inline constexpr ItemFileDamage AllItemFileDamages[] = {ItemFileDamage::Missing, ItemFileDamage::CutShort,
                                                        ItemFileDamage::ZeroFilled,
                                                        ItemFileDamage::Unreadable};

// Refuses to open the files named in Refused as a file without read permission is refused.
class RefusingPolicy : public TFileRetryPolicy {
public:
    std::set<std::string> Refused;
    int BeforeOpen(const std::string &name) override { return Refused.count(name) ? EACCES : 0; }
};

// Damages the file: removed, cut after cutAt bytes, its bytes all made zero (same length), or
// refused by policy. Answers the bytes left on disk ("" for a missing one).
inline std::string DamageItemFile(const std::string &name, ItemFileDamage damage, std::size_t cutAt,
                                  RefusingPolicy &policy) {
    const std::string bytes = ReadAllBytes(name);
    switch (damage) {
    case ItemFileDamage::Missing:
        std::filesystem::remove(name);
        return "";
    case ItemFileDamage::CutShort:
        WriteAllBytes(name, bytes.substr(0, cutAt));
        return bytes.substr(0, cutAt);
    case ItemFileDamage::ZeroFilled:
        WriteAllBytes(name, std::string(bytes.size(), '\0'));
        return std::string(bytes.size(), '\0');
    case ItemFileDamage::Unreadable:
        policy.Refused.insert(name);
        return bytes;
    }
    return bytes;
}

// The same damage made on disk alone, for readers that take no retry policy: a file that
// cannot be opened is a folder under its name, which nobody, root included, opens as a file.
// Answers the bytes left on disk ("" for a missing or unopenable one).
inline std::string DamageItemFileOnDisk(const std::string &name, ItemFileDamage damage, std::size_t cutAt) {
    if (damage != ItemFileDamage::Unreadable) {
        RefusingPolicy unused;
        return DamageItemFile(name, damage, cutAt, unused);
    }
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    return "";
}

// The readers' literal texts. typeWords as the messages name the type ("Plates").
inline std::string MissingText(const std::string &typeWords, const std::string &file,
                               const std::string &lines) {
    return "The job's " + typeWords + " cannot be shown: their item file " + file +
           " is missing.  The job's other lines have been opened; its " + lines + " of " + typeWords +
           " are left out.";
}
inline std::string UnreadableText(const std::string &typeWords, const std::string &file,
                                  const std::string &lines) {
    return "The job's " + typeWords + " cannot be shown: their item file " + file +
           " cannot be opened.  You are not allowed to use this file or its folder.  The job's other lines "
           "have been opened; its " +
           lines + " of " + typeWords +
           " are left out.  Nothing is written over that file while it cannot be read.";
}
// A record that cannot be read: pieceMark is the mark as far as it was read (none: no line).
inline std::string DamagedRecordText(const std::string &typeWords, const std::string &pieceMark,
                                     const std::string &file) {
    return "An error occurred while reading an item from an unsorted material file.\r\n\r\nThe affected item "
           "is "
           "of this material type: " +
           typeWords + (pieceMark.empty() ? "" : "\r\n\r\nThe item has this piece mark: " + pieceMark) +
           "\r\n\r\nLater, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that "
           "item.\r\n\r\nThe item file " +
           file +
           " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything "
           "writes over it; the job's other lines have been opened.";
}

} // namespace twk::test
