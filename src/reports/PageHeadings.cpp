/*
 * Writes the top of a report page to a printout sink: a title block or the shipping ticket's own
 * heading, then the column headings. StartReportPage chooses the form from heading mode, report
 * kind and page number and lets a short-lived THeadingWriter write it. Control codes for width and
 * underline travel inside the text. The caller's line counter is shared by reference and raised at
 * each line end, so its value after the heading tells where the body begins. The canceled flag is
 * passed on to the write calls and not tested here.
 */
#include "reports/PageHeadings.h"

#include "core/Globals.h"
#include "core/SystemOptions.h"

#include <array>

namespace twk {

namespace {

// These pieces are joined without separators, so their leading and trailing blanks are the column
// layout. PIECE in A1 and MARK in A5 both begin in column 5 and so stand above each other; a blank
// added or dropped shifts everything joined after it. Several kinds share a piece, so a change to
// one can move the headings of others.
constexpr const char *A1 = "    PIECE                               ";
constexpr const char *A2 = "                              ";
constexpr const char *A3 = "             MILL    ";
constexpr const char *A4 = "                                                                 ITEM";
constexpr const char *A5 = "#   MARK                 QTY. TYPE DESCRIPTION";
constexpr const char *A6 = "             LENGTH     ORIENTATION";
constexpr const char *A7 = "  MARK     GRADE              REMARKS                        SEQ.          WEIGHT";
constexpr const char *B1 = "    PIECE                                         ";
constexpr const char *B2 = "                    ";
constexpr const char *B3 = "               ";
constexpr const char *B4 = "MILL             ";
constexpr const char *B5 = "           CAMBER                                  ";
constexpr const char *B6 = "       WEIGHT     WEIGHT";
constexpr const char *B7 = "                     LINE   SHOP   FIELD";
constexpr const char *B8 = "       WT. ONE    WT. ALL";
constexpr const char *B9 = "           CAMBER";
constexpr const char *C1 = "             LENGTH     MARK     GRADE             or M.O.   REMARKS";
constexpr const char *C2 = "                        SEQ.  ONE ITEM  LINE TOTAL";
constexpr const char *C3 = "   PRICE  UNIT     PRICE  HOURS  HOURS";
constexpr const char *C4 = "             LENGTH       MEMBER     ";
constexpr const char *C5 = "SHIPPED";
constexpr const char *C6 = "MEMBERS";
constexpr const char *C7 = "                        SEQ.";
constexpr const char *C8 = "                        SEQ.    PRICE  UNIT       ";
constexpr const char *D1 = "SHIPPING            TOTAL   SHIPMENT #1";
constexpr const char *D2 = "     SHIPMENT #2     SHIPMENT #3     SHIPMENT #4     SHIPMENT #5";
constexpr const char *D3 = "     SHIPMENT #6     SHIPMENT #7     SHIPMENT #8         TO";
constexpr const char *D4 = "MARK                QTY.    #   DATE        #   DATE        #   DATE        #";
constexpr const char *D5 = "   DATE        #   DATE        #   DATE        #   DATE        #   DATE";
constexpr const char *D6 = "            SHIP";

// Must stay equal to the ticket's case in ColumnHeadingLines and its index in the titles of
// ReportKindTitle.
constexpr std::int32_t kTicketKind = 7;

struct TColumnHeadingLines {
    std::string First, Second;
};

std::string Join(std::initializer_list<const char *> pieces) {
    std::string text;
    for (const char *piece : pieces)
        text += piece;
    return text;
}

// Kinds 5 and 6 take the rows of kinds 1 to 4 with one more piece at the end of each, B7 and C3,
// for the prices and hours. Kinds 7 and 10 differ only in the last word, SHIPPED or MEMBERS, and
// kinds 8 and 9 only in the last piece of the second row.
TColumnHeadingLines ColumnHeadingLines(std::int32_t reportKind) {
    switch (reportKind) {
    case 0: return {Join({A1, A2, A3, A4}), Join({A5, A6, A7})};
    case 1: case 2: case 3: case 4: return {Join({B1, B2, B4, B5, B6}), Join({A5, C1, C2})};
    case 5: case 6: return {Join({B1, B2, B4, B5, B6, B7}), Join({A5, C1, C2, C3})};
    case 7: return {Join({B1, B3, B8}), Join({A5, C4, C5})};
    case 8: return {Join({B1, B2, B4, B9}), Join({A5, C1, C7})};
    case 9: return {Join({B1, B2, B4, B9}), Join({A5, C1, C8})};
    case 10: return {Join({B1, B3, B8}), Join({A5, C4, C6})};
    case 11: case 12: return {Join({D1, D2, D3}), Join({D4, D5, D6})};
    // An unknown kind gives two empty rows; WriteColumnHeadings still writes its three lines, so
    // the line count does not depend on the kind.
    default: return {};
    }
}

// One heading page's writer: the printout's output, line counter and canceled flag.
class THeadingWriter {
public:
    // Most arguments are kept as references, so the writer must not outlive them; StartReportPage
    // uses it as a local. The star and blank fillers are built once here because several lines of
    // a heading reuse them.
    THeadingWriter(TPrintoutSink &file, std::int32_t &line, const TPrintoutInfo &info,
                   const TSystemOptions &options, const std::string &shipTimeText, const std::string &jobName,
                   const TPseudoPrinterControlCodes &codes, bool &canceled)
        : file_(file), line_(line), info_(info), options_(options), shipTimeText_(shipTimeText),
          jobName_(jobName), codes_(codes), canceled_(canceled), starRow_(info.DoubleWidthCharsPerLine, '*'),
          starFiller_(BuildStarPadding(info)), blankFiller_(starFiller_.size(), ' ') {}

    void Text(const std::string &text) { WritePrintoutText(file_, text, canceled_); }
    void Spaces(std::int32_t n) { WriteSpaces(file_, n, canceled_); }
    void Page(std::int32_t page) { WritePrintoutInteger(file_, page, 1, canceled_); }
    // The only member that raises the counter itself; Text, Spaces, Page and Filler stay on the
    // current line. The centered lines of the ticket are counted by WriteCenteredLine through the
    // same reference.
    void EndLine(const std::string &text = {}) {
        WritePrintoutLine(file_, text, canceled_);
        ++line_;
    }
    void Filler(const std::string &filler) { WriteIgnoreIfPrintingText(file_, filler, canceled_); }
    void BlankFiller() { Filler(blankFiller_); }
    void DoubleWidth() { WriteCharsPerLineCode(file_, info_.DoubleWidthCharsPerLine, canceled_); }
    void NormalWidth() { WriteCharsPerLineCode(file_, info_.NormalWidthCharsPerLine, canceled_); }
    // The star row in double width, its filler first.
    void StarRow() {
        Filler(starFiller_);
        EndLine(starRow_);
    }
    // A left-hand field and blanks so that what follows starts in column 55.
    void LeftField(const std::string &caption, const std::string &value, std::int32_t width) {
        Text(caption + value);
        // Caption length plus width is 54 in each call: "PROJECT: " has 9 characters and passes
        // 45, "SHIP VIA: " has 10 and passes 44. A new caption needs its width chosen the same
        // way. A value longer than the width gets no blanks and pushes the right-hand field along.
        Spaces(width - static_cast<std::int32_t>(value.size()));
    }

    void ShortTitleBlock(std::int32_t page) {
        DoubleWidth();
        Text(codes_.StartUnderline + "PAGE ");
        Page(page);
        EndLine(codes_.StopUnderline);
        NormalWidth();
        EndLine();
    }

    void FullTitleBlock(std::int32_t page, std::int32_t reportKind, const std::string &remarks) {
        const std::int32_t d = info_.DoubleWidthCharsPerLine;
        // The filler is written before the switch to double width here, whereas the closing star
        // row is reached with double width already set.
        Filler(starFiller_);
        DoubleWidth();
        EndLine(starRow_);

        const std::string &company = options_.CompanyInformation.CompanyName;
        Text(company);
        // Name and blanks make 35 characters, and D - 59 more bring the line to D - 24. The 15 of
        // the title, 6 of " PAGE " and 3 for the padded number then fill it to D exactly. A name
        // over 35 characters moves the right-hand part by the excess.
        Spaces(35 - static_cast<std::int32_t>(company.size()));
        Spaces(d - 59);
        BlankFiller();
        Text(ReportKindTitle(reportKind));
        // Pads the page number to three characters, so that pages 7, 42 and 100 end in the same
        // column.
        Text(page < 10 ? "  " : page < 100 ? " " : "");
        Text(" PAGE ");
        Page(page);
        EndLine();
        EndLine();

        // The cut keeps at least one blank before CONTRACT. With D = 80 a long name is cut to 50,
        // Spaces gets 80 - 50 - 29 = 1, and CONTRACT follows 5 + 50 + 1 = 56 characters, which is
        // D - 24. The max keeps a small D from turning into a huge unsigned length.
        const std::string job = jobName_.substr(0, static_cast<std::size_t>(std::max(d - 30, 0)));
        Text("JOB: " + job);
        Spaces(d - static_cast<std::int32_t>(job.size()) - 29);
        BlankFiller();
        EndLine("CONTRACT: " + info_.Contract);
        EndLine();

        Text("PROJECT: " + info_.Project);
        // The caption is four characters longer than "JOB: ", hence 33 in place of 29. The project
        // is not cut: one of D - 33 characters or more is followed directly by the filler and
        // DATE.
        Spaces(d - static_cast<std::int32_t>(info_.Project.size()) - 33);
        BlankFiller();
        EndLine("DATE: " + info_.Date);
        EndLine();

        Text("REMARKS: " + remarks);
        BlankFiller();
        EndLine();
        StarRow();
        NormalWidth();
        EndLine();
    }

    void ShippingTicketHeading(std::int32_t page) {
        const TCompanyInformation &company = options_.CompanyInformation;
        // 72 blanks and the 18 characters of the notice end in column 90, the right edge of the
        // row that WriteCenteredLine centers on.
        if (options_.SystemOptionEnabled(kShowVTAcceptableNotice))
            EndLine(std::string(72, ' ') + "100% VT Acceptable");
        WriteCenteredLine(file_, line_, company.CompanyName, canceled_);
        WriteCenteredLine(file_, line_, company.CompanyAddress, canceled_);
        WriteCenteredLine(file_, line_, company.CompanyCityStateZip, canceled_);
        WriteCenteredLine(file_, line_, "Phone: " + company.CompanyPhone, canceled_);
        // A fax number whose first 21 characters are blank, or which is empty, gets no line at
        // all, not even a bare caption. substr accepts a shorter string.
        if (company.CompanyFax.substr(0, 21).find_first_not_of(' ') != std::string::npos)
            WriteCenteredLine(file_, line_, "Fax: " + company.CompanyFax, canceled_);
        EndLine();
        WriteCenteredLine(file_, line_, "***** SHIPPING TICKET *****", canceled_);
        EndLine();
        EndLine();

        // The time is shown only when the option is on and a time was given. Its caption is one
        // character longer than the other, so the width is 38 instead of 39 and PAGE stays in
        // place.
        if (options_.SystemOptionEnabled(kShowShipTimeOnShippingTicket) && !shipTimeText_.empty())
            LeftField("SHIP DATE/TIME: ", info_.Date + " @ " + shipTimeText_, 38);
        else
            LeftField("SHIPPING DATE: ", info_.Date, 39);
        Text("PAGE ");
        Page(page);
        EndLine();
        EndLine();
        LeftField("PROJECT: ", info_.Project, 45);
        // 21 characters after the 54 of the left field and the 5 of the caption end the line in
        // column 80 at most.
        EndLine("JOB: " + jobName_.substr(0, 21));
        EndLine();
        LeftField("CONTRACT # ", info_.Contract, 43);
        EndLine("CUST. PO # " + info_.CustomerPo);
        EndLine();
        LeftField("SHIP VIA: ", info_.ShipVia, 44);
        EndLine("TRACKING # " + info_.ShipmentTrackingNum);
        EndLine();
        LeftField("SHIP TO:   ", info_.ShipToLine1, 43);
        EndLine("BILL TO:  " + info_.BillToLine1);
        LeftField(std::string(11, ' '), info_.ShipToLine2, 43);
        EndLine(std::string(10, ' ') + info_.BillToLine2);
        LeftField(std::string(11, ' '), info_.ShipToLine3, 43);
        EndLine(std::string(10, ' ') + info_.BillToLine3);
        EndLine("ATTN:      " + info_.AttentionName);
        EndLine("JOB PHONE: " + info_.JobPhone);
        EndLine();
        const bool complete = info_.CompleteShipment;
        // The caption opens the bracket and the value closes it. Both values have two characters,
        // so the partial box stays in place whichever one is marked.
        LeftField("COMPLETE SHIPMENT: [", complete ? "X]" : " ]", 34);
        EndLine(std::string("PARTIAL SHIPMENT: [") + (complete ? " ]" : "X]"));
        EndLine();
        EndLine("REMARKS: " + info_.ShippingTicketRemarks);
        Filler(starFiller_);
        DoubleWidth();
        EndLine(starRow_);
        NormalWidth();
        EndLine();
        EndLine();
    }

private:
    TPrintoutSink &file_;
    std::int32_t &line_;
    const TPrintoutInfo &info_;
    const TSystemOptions &options_;
    const std::string &shipTimeText_;
    const std::string &jobName_;
    const TPseudoPrinterControlCodes &codes_;
    bool &canceled_;
    // Members are initialized in the order declared: blankFiller_ takes its length from
    // starFiller_ and must stay after it.
    std::string starRow_, starFiller_, blankFiller_;
};

} // namespace

std::string ReportKindTitle(std::int32_t reportKind) {
    static const std::array<const char *, 13> titles = {
        "",                "UNSORTED LIST  ", "SORTED LIST    ", "NESTED LIST    ", "SHIPPING LIST  ",
        "ESTIMATING LIST", "ESTIMATING LIST", "SHIPPING TICKET", "MASTER SHIPPER ", "MASTER SHIPPER ",
        "MASTER SHIPPER ", "SHIPPING STATUS", "SHORTAGE REPORT"};
    // The kind is the index, and the range test keeps other numbers from reading outside the
    // array. The blanks that pad the shorter titles hold the page number of the title line in its
    // column.
    return reportKind >= 0 && reportKind < 13 ? titles[static_cast<std::size_t>(reportKind)] : "";
}

std::string BuildStarPadding(const TPrintoutInfo &info) {
    // With 132 normal and 80 double-width characters the filler has 52. The clamp below gives an
    // empty filler when the double-width count is the larger one.
    const int n = info.NormalWidthCharsPerLine - info.DoubleWidthCharsPerLine;
    return std::string(static_cast<std::size_t>(std::max(n, 0)), '*');
}

void WriteSpaces(TPrintoutSink &file, std::int32_t n, bool &canceled) {
    // Callers pass differences such as a width less a text length, which may be negative; without
    // the test the cast would ask for an enormous string.
    if (n > 0)
        WritePrintoutText(file, std::string(static_cast<std::size_t>(n), ' '), canceled);
}

void WriteCenteredLine(TPrintoutSink &file, std::int32_t &line, const std::string &text, bool &canceled) {
    // "***** SHIPPING TICKET *****" has 27 characters: 27 / 2 = 13, so 32 blanks precede it. From
    // 90 characters on, the text starts at the left edge.
    WriteSpaces(file, 45 - static_cast<std::int32_t>(text.size() / 2), canceled);
    WritePrintoutLine(file, text, canceled);
    ++line;
}

void WriteColumnHeadings(TPrintoutSink &file, std::int32_t &line, std::int32_t reportKind, bool &canceled) {
    const TColumnHeadingLines lines = ColumnHeadingLines(reportKind);
    WritePrintoutLine(file, lines.First, canceled);
    WritePrintoutLine(file, PseudoCodes.StartUnderline + lines.Second, canceled);
    // The closing code has a line of its own, which prints empty. Font settings last across lines
    // in the renderer, so without this code the report body would be underlined too.
    WritePrintoutLine(file, PseudoCodes.StopUnderline, canceled);
    line += 3;
}

void WriteContinuationColumnHeadings(TPrintoutSink &file, std::int32_t &line, std::int32_t reportKind,
                                     bool &canceled) {
    WritePrintoutLine(file, "", canceled);
    ++line;
    WriteColumnHeadings(file, line, reportKind, canceled);
}

void StartReportPage(TPrintoutSink &file, std::int32_t &line, std::int32_t &page, std::int32_t &pageItemCount,
                     const TPrintoutInfo &info, std::int32_t &firstBodyLine, std::int32_t reportKind,
                     std::int32_t headingMode, const TSystemOptions &options, const std::string &shipTimeText,
                     const std::string &jobName, const TPseudoPrinterControlCodes &codes, bool &canceled) {
    // Continues on the current page, so neither the item count nor the line is reset and no title
    // is written.
    if (headingMode == 3) {
        WriteContinuationColumnHeadings(file, line, reportKind, canceled);
    } else {
        // The counter must be reset before the heading is written, because the writer counts on
        // from it.
        pageItemCount = 0;
        line = 1;
        THeadingWriter heading(file, line, info, options, shipTimeText, jobName, codes, canceled);
        // The order of the tests matters: the ticket heading wins on page 1, and a title wanted
        // only on page 1 shortens later pages, ticket pages included. The full block is what
        // remains.
        if (reportKind == kTicketKind && page == 1)
            heading.ShippingTicketHeading(page);
        else if (info.TitleOnlyOnPage1 && page > 1)
            heading.ShortTitleBlock(page);
        else
            heading.FullTitleBlock(page, reportKind,
                                   reportKind == kTicketKind ? info.ShippingTicketRemarks : info.RegularReportRemarks);
        if (headingMode == 1)
            WriteColumnHeadings(file, line, reportKind, canceled);
    }
    firstBodyLine = line;
}

} // namespace twk
