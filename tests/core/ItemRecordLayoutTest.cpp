// Item records of every layout family as another installation would have written them:
// literal bytes worked out by hand from the record layout, decoded field by field and
// encoded back byte for byte. A reader and writer that agree with each other but not with
// the layout fail here, where a round trip would pass.
#include "core/Jobs.h"
#include "common/TempDir.h"
#include "core/JobTestData.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twk;
using twk::test::TempDir;
using twk::test::Bytes;
using twk::test::WriteAllBytes;

namespace {

// Every record below holds piece mark "A1", no mill mark, remarks "R", length 1286
// (0x0506), sequence "S1", grade A50 with no suffix, price 9.10, shop 11.12, field 13.14;
// the size fields and the quantity differ by family.
struct LayoutCase {
    const char *family;
    int type;
    int32_t quantity;
    int32_t desc1, desc2, desc3, camber;
    std::string quantityBytes; // as stored
    std::string sizeBytes;     // Desc1, Desc2 and Desc3 as stored
    std::string camberBytes;   // empty where the type stores no camber
};

std::string RecordOf(const LayoutCase &c) {
    const int header2 = 1 + 100 * static_cast<int>(c.quantityBytes.size());
    return Bytes({20, header2}) + "A1" + c.quantityBytes + c.sizeBytes + Bytes({0x05, 0x06}) + "S1  " + "A" +
           Bytes({0x00, 0x32}) + std::string(12, ' ') + c.camberBytes + "R" +
           Bytes({0x00, 0x09, 10, 11, 12, 13, 14});
}

const std::vector<LayoutCase> &Cases() {
    static const std::vector<LayoutCase> cases = {
        // Desc1 and Desc2 two bytes each, a camber byte.
        {"W shape", mtW, 3, 0x0102, 0x0304, 0, 7, Bytes({3}), Bytes({0x01, 0x02, 0x03, 0x04}), Bytes({7})},
        {"channel, two-byte quantity", mtC, 300, 0x0A0B, 0x0102, 0, 0, Bytes({0x01, 0x2C}),
         Bytes({0x0A, 0x0B, 0x01, 0x02}), Bytes({0})},
        // Plates: a one-byte thickness, a two-byte width, a camber byte.
        {"plate", mtPlate, 3, 8, 0x0304, 0, 7, Bytes({3}), Bytes({0x08, 0x03, 0x04}), Bytes({7})},
        // Grating: two, two and one byte, no camber.
        {"bar grating", mtBarGrating, 3, 0x0102, 0x0304, 9, 0, Bytes({3}), Bytes({0x01, 0x02, 0x03, 0x04, 0x09}),
         ""},
        {"bar", mtBar, 3, 0x0203, 6, 0, 0, Bytes({3}), Bytes({0x02, 0x03, 0x06}), ""},
        {"angle", mtAngle, 3, 8, 6, 5, 0, Bytes({3}), Bytes({0x08, 0x06, 0x05}), ""},
        // Tubes: two, two and one byte; round tubes two and two.
        {"tube", mtTube, 3, 0x0203, 0x0102, 6, 0, Bytes({3}), Bytes({0x02, 0x03, 0x01, 0x02, 0x06}), ""},
        {"round HSS", mtRoundHSS, 3, 0x0203, 0x0102, 0, 0, Bytes({3}), Bytes({0x02, 0x03, 0x01, 0x02}), ""},
        // Pipe: a two-byte diameter and a one-byte schedule.
        {"pipe", mtPipe, 3, 0x0102, 40, 0, 0, Bytes({3}), Bytes({0x01, 0x02, 0x28}), ""},
        // Rods, rebar and bolts: one Desc1 byte alone.
        {"shop bolt", mtShopBolt, 3, 6, 0, 0, 0, Bytes({3}), Bytes({0x06}), ""},
        // Misc items and main members: one Desc1 byte and a camber byte.
        {"misc item", mtMiscItem, 3, 4, 0, 0, 2, Bytes({3}), Bytes({0x04}), Bytes({2})},
        {"main member", mtMainMember, 3, 5, 0, 0, 1, Bytes({3}), Bytes({0x05}), Bytes({1})},
    };
    return cases;
}

TMaterialItem ItemOf(const LayoutCase &c) {
    TMaterialItem item;
    item.MaterialType = c.type;
    item.PieceMark = "A1";
    item.Quantity = c.quantity;
    item.Desc1 = c.desc1;
    item.Desc2 = c.desc2;
    item.Desc3 = c.desc3;
    item.ItemLength = 1286;
    item.Sequence = "S1";
    item.GradePrefix = 'A';
    item.Grade = 50;
    item.Camber = c.camber;
    item.Remarks = "R";
    item.WholePrice = 9;
    item.DecimalPrice = 10;
    item.WholeShop = 11;
    item.DecimalShop = 12;
    item.WholeField = 13;
    item.DecimalField = 14;
    return item;
}

} // namespace

TEST(ItemRecordLayout, LiteralRecordsOfEveryFamilyDecodeFieldByFieldAndEncodeBack) {
    TempDir dir;
    for (const LayoutCase &c : Cases()) {
        SCOPED_TRACE(c.family);
        const std::string record = RecordOf(c);
        const std::string name = (dir / "item.dat").string();
        WriteAllBytes(name, Bytes({0x00, 0x02}) + record + record);
        const std::vector<TMaterialItem> items = ReadItemFile(name, c.type, nullptr);
        ASSERT_EQ(items.size(), 2u);
        const TMaterialItem &item = items[1];
        EXPECT_EQ(item.MaterialType, c.type);
        EXPECT_EQ(item.PieceMark, "A1");
        EXPECT_EQ(item.MillMark, "");
        EXPECT_EQ(item.Quantity, c.quantity);
        EXPECT_EQ(item.Desc1, c.desc1);
        EXPECT_EQ(item.Desc2, c.desc2);
        EXPECT_EQ(item.Desc3, c.desc3);
        EXPECT_EQ(item.ItemLength, 1286);
        EXPECT_EQ(item.Sequence, "S1");
        EXPECT_EQ(item.GradePrefix, 'A');
        EXPECT_EQ(item.Grade, 50);
        EXPECT_EQ(item.GradeSuffix, "");
        EXPECT_EQ(item.Camber, c.camber);
        EXPECT_EQ(item.Remarks, "R");
        EXPECT_EQ(item.WholePrice, 9);
        EXPECT_EQ(item.DecimalPrice, 10);
        EXPECT_EQ(item.WholeShop, 11);
        EXPECT_EQ(item.DecimalShop, 12);
        EXPECT_EQ(item.WholeField, 13);
        EXPECT_EQ(item.DecimalField, 14);

        EXPECT_EQ(EncodeUnsortedItemRecord(c.type, ItemOf(c)), record);
        const std::vector<TMaterialItem> one = {ItemOf(c)};
        EXPECT_EQ(EncodeItemFile(c.type, one), Bytes({0x00, 0x01}) + record);

        // The same file one byte short ends inside its last record and is refused.
        WriteAllBytes(name, Bytes({0x00, 0x02}) + record + record.substr(0, record.size() - 1));
        EXPECT_THROW(ReadItemFile(name, c.type, nullptr), TwkError);
        // Cut inside the two bytes of its lengths, or right after them.
        auto refusal = [&](std::size_t kept) {
            WriteAllBytes(name, Bytes({0x00, 0x02}) + record + record.substr(0, kept));
            try {
                ReadItemFile(name, c.type, nullptr);
            } catch (const TwkError &error) {
                return std::string(error.what());
            }
            return std::string();
        };
        const std::string at = std::to_string(2 + record.size());
        EXPECT_NE(refusal(1).find("The file ends inside the item record at byte " + at + "."), std::string::npos);
        EXPECT_NE(refusal(2).find("The item record at byte " + at + " is damaged or incomplete."), std::string::npos);
    }
}

TEST(ItemRecordLayout, LiteralTypesTotalsAndGradesFilesReadAsLaidOutAndShortOnesAreRefused) {
    TempDir dir;
    const std::string root = dir.str();
    test::MakeFolderDirectory(root, 3);
    const std::string directory = DataFolderPath(root, 3);

    // Types present: 'M', then W, plate and misc items present.
    const std::string types = "M100000000100000000000010";
    WriteAllBytes(TypesFileName(root, 3, 1), types);
    char dimension = 0;
    TTypesPresent present;
    ReadTypesFile(root, 3, 1, dimension, present);
    EXPECT_EQ(dimension, 'M');
    for (int t = 1; t <= MaterialTypeCount; ++t)
        EXPECT_EQ(present[t], t == mtW || t == mtPlate || t == mtMiscItem) << t;
    EXPECT_EQ(EncodeTypesFile('M', present), types);
    WriteAllBytes(TypesFileName(root, 3, 1), types.substr(0, 24));
    EXPECT_THROW(ReadTypesFile(root, 3, 1, dimension, present), TwkError);

    // Totals: W 0x01020304 and misc items 70,000 (0x00011170), least significant byte first.
    std::string totalsBytes(92, '\0');
    totalsBytes.replace(0, 4, Bytes({0x04, 0x03, 0x02, 0x01}));
    totalsBytes.replace(88, 4, Bytes({0x70, 0x11, 0x01, 0x00}));
    WriteAllBytes(ItemQuantityFileName(directory, "_0001"), totalsBytes);
    TItemQuantityTotals totals;
    ReadItemQuantityFile(directory, "_0001", totals);
    EXPECT_EQ(totals[mtW], 0x01020304);
    EXPECT_EQ(totals[mtPlate], 0);
    EXPECT_EQ(totals[mtMiscItem], 70000);
    EXPECT_EQ(EncodeItemQuantityFile(totals), totalsBytes);
    WriteAllBytes(ItemQuantityFileName(directory, "_0001"), totalsBytes.substr(0, 91));
    EXPECT_THROW(ReadItemQuantityFile(directory, "_0001", totals), TwkError);

    // Default grades: record t is prefix 'B', grade 0x0100 + t high byte first, suffix "S"
    // and 11 blanks.
    std::string grades;
    for (int t = 1; t <= 23; ++t)
        grades += "B" + Bytes({0x01, t}) + "S" + std::string(11, ' ');
    WriteAllBytes(DefaultGradesFileName(root), grades);
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList numbers;
    TDefaultGradeSuffixList suffixes;
    bool found = false;
    ReadDefaultGradesFile(root, 3, 1, true, prefixes, numbers, suffixes, found);
    ASSERT_TRUE(found);
    for (int t = 1; t <= 23; ++t) {
        EXPECT_EQ(prefixes[t], 'B') << t;
        EXPECT_EQ(numbers[t], 256 + t) << t;
        EXPECT_EQ(suffixes[t], "S") << t;
    }
    WriteDefaultGrades(root, 3, 1, true, prefixes, numbers, suffixes);
    EXPECT_EQ(test::ReadAllBytes(DefaultGradesFileName(root)), grades);
    WriteAllBytes(DefaultGradesFileName(root), grades.substr(0, 23 * 15 - 1));
    EXPECT_THROW(ReadDefaultGradesFile(root, 3, 1, true, prefixes, numbers, suffixes, found), TwkError);
}
