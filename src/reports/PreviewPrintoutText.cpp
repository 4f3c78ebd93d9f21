#include "reports/PreviewPrintoutText.h"

#include "core/Files.h"
#include "core/SafeSave.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "reports/PrinterFontDefault.h"
#include "reports/PseudoCodes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <utility>

namespace twk {

namespace {

constexpr int kPreviewPointSize = 10;
// Lines between progress reports and window messages.
constexpr std::size_t kLinesPerBlock = 2000;

void SetFamily(QTextCharFormat &format, const QString &family) {
    format.setFontFamilies(QStringList{family});
}

// One line at a time taken apart into runs of one format, each handed on whole.
class TPreviewLineReader {
public:
    // Without insert the reader only follows the format and the held-back breaks.
    explicit TPreviewLineReader(std::function<void(QString &, const QTextCharFormat &)> insert)
        : insert_(std::move(insert)), format_(PreviewStartFormat()) {}

    // Where a page of the preview starts: the breaks held back and the format in force.
    int Pending() const { return static_cast<int>(pending_.size()); }
    const QTextCharFormat &Format() const { return format_; }
    void Restore(int pending, const QTextCharFormat &format) {
        pending_ = QString(pending, QLatin1Char('\n'));
        format_ = format;
    }

    void NewLine() { pending_ += QLatin1Char('\n'); }

    void Read(std::string_view rest) {
        while (!rest.empty()) {
            const std::size_t escape = rest.find(PseudoCodeEscape);
            if (escape == std::string_view::npos) {
                if (rest == "\r" || rest == "\n" || rest == "\r\n")
                    pending_ += QLatin1Char('\n');
                else
                    Insert(rest);
                return;
            }
            if (escape > 0) {
                Insert(rest.substr(0, escape));
                rest.remove_prefix(escape);
                continue;
            }
            rest.remove_prefix(Act(ReadPseudoCode(rest)));
        }
    }

    // The run so far into the document.
    void Flush() {
        if (run_.isEmpty() || !insert_)
            return;
        insert_(run_, runFormat_);
        run_.clear();
    }

private:
    // The held-back breaks go with the text, in its format.
    void Insert(std::string_view text) {
        if (!insert_) {
            pending_.clear();
            return;
        }
        if (!run_.isEmpty() && format_ != runFormat_)
            Flush();
        if (run_.isEmpty())
            runFormat_ = format_;
        run_ += pending_;
        run_ += AnsiToQString(std::string(text));
        pending_.clear();
    }

    // Answers how much of the line the code takes.
    std::size_t Act(const TPseudoCodeToken &code) {
        switch (code.Kind) {
        case TPseudoCodeKind::StartNewPage: pending_ += QLatin1Char('\n'); break;
        case TPseudoCodeKind::IgnoreIfRenderingToPrinter: return code.CodeAndFieldLength; // the filler shows
        case TPseudoCodeKind::SetFontFace: SetFamily(format_, AnsiToQString(std::string(code.Text))); break;
        case TPseudoCodeKind::SetColor: format_.setForeground(ColorFromWindowsRgb(code.Parameter)); break;
        case TPseudoCodeKind::StartUnderline: format_.setFontUnderline(true); break;
        case TPseudoCodeKind::StopUnderline: format_.setFontUnderline(false); break;
        case TPseudoCodeKind::StartItalics: format_.setFontItalic(true); break;
        case TPseudoCodeKind::StopItalics: format_.setFontItalic(false); break;
        case TPseudoCodeKind::StartStrikeout: format_.setFontStrikeOut(true); break;
        case TPseudoCodeKind::StopStrikeout: format_.setFontStrikeOut(false); break;
        default: break; // the size stays and bold is never shown
        }
        return code.Length;
    }

    std::function<void(QString &, const QTextCharFormat &)> insert_;
    QTextCharFormat format_;
    QString pending_;
    QString run_;
    QTextCharFormat runFormat_;
};

} // namespace

QTextCharFormat PreviewStartFormat() {
    QTextCharFormat format;
    SetFamily(format, QStringLiteral("Courier New"));
    format.setFontPointSize(kPreviewPointSize);
    format.setFontWeight(QFont::Normal);
    format.setForeground(QColor(Qt::black));
    format.setFontUnderline(false);
    format.setFontItalic(false);
    format.setFontStrikeOut(false);
    return format;
}

std::string PreviewTooLargeText(const std::string &workFile, std::int64_t bytes) {
    return "The printout is too large to preview on the screen: " + workFile + " holds " + std::to_string(bytes) +
           " bytes, and the preview shows at most " + std::to_string(PreviewWorkFileByteLimit) +
           ". Please print it or write it to a text file instead.";
}

std::vector<std::string> ReadPreviewLines(const std::string &workFile) {
    TTextFile file(workFile);
    SafeResetTextFile(file);
    std::vector<std::string> lines;
    try {
        const std::int64_t bytes = FileSizeByName(workFile);
        if (bytes > PreviewWorkFileByteLimit)
            throw TwkError(PreviewTooLargeText(workFile, bytes));
        while (!file.Eof())
            lines.push_back(file.ReadLine());
    } catch (...) {
        CloseTextFileQuietly(file);
        throw;
    }
    CloseTextFileQuietly(file);
    return lines;
}

namespace {

// The lines taken apart, run by run, with the progress after each block of lines.
void ReadPreviewRuns(const std::vector<std::string> &lines, bool printingLabels,
                     std::function<void(QString &, const QTextCharFormat &)> insert,
                     const std::function<void(std::int64_t done, std::int64_t lines)> &blockDone) {
    TPreviewLineReader reader(std::move(insert));
    const auto total = static_cast<std::int64_t>(lines.size());
    for (std::size_t number = 0; number < lines.size(); ++number) {
        if (number > 0)
            reader.NewLine();
        if (printingLabels) {
            std::string line = lines[number];
            StripPseudoCodes(line);
            reader.Read(line);
        } else {
            reader.Read(lines[number]);
        }
        const std::size_t done = number + 1;
        if (done % kLinesPerBlock == 0 || done == lines.size()) {
            reader.Flush();
            blockDone(static_cast<std::int64_t>(done), total);
        }
    }
}

} // namespace

void LoadPreviewLines(const std::vector<std::string> &lines, bool printingLabels, QTextCursor &cursor,
                      TEventPump &pump, const TPreviewLoadProgress &progress) {
    ReadPreviewRuns(
        lines, printingLabels,
        [&](QString &text, const QTextCharFormat &format) { cursor.insertText(text, format); },
        [&](std::int64_t done, std::int64_t total) {
            if (progress.ShowLines)
                progress.ShowLines(done, total);
            pump.LetEventsThrough();
        });
}

namespace {

// The lines of a work file from a byte offset on, split as the file routines split them
// (at CR, LF or CR LF), with the offset of the line to come.
class TWorkFileLines {
public:
    TWorkFileLines(const std::string &workFile, std::int64_t from)
        : in_(workFile, std::ios::binary), next_(from) {
        if (!in_)
            throw TwkError("The printout file " + workFile + " cannot be read.");
        in_.seekg(from);
        bufferStart_ = from;
    }

    bool Next(std::string &line) {
        line.clear();
        for (;;) {
            if (pos_ >= buffer_.size() && !Fill()) {
                partial_ = false;
                return !line.empty();
            }
            const std::size_t end = buffer_.find_first_of("\r\n", pos_);
            if (end == std::string::npos) {
                line.append(buffer_, pos_, std::string::npos);
                pos_ = buffer_.size();
                partial_ = true;
                continue;
            }
            line.append(buffer_, pos_, end - pos_);
            pos_ = end + 1;
            if (buffer_[end] == '\r') {
                if (pos_ >= buffer_.size())
                    Fill();
                if (pos_ < buffer_.size() && buffer_[pos_] == '\n')
                    ++pos_;
            }
            partial_ = false;
            next_ = bufferStart_ + static_cast<std::int64_t>(pos_);
            return true;
        }
    }
    std::int64_t Offset() const { return next_; }

private:
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    bool Fill() {
        buffer_.erase(0, pos_);
        bufferStart_ += static_cast<std::int64_t>(pos_);
        pos_ = 0;
        const std::size_t old = buffer_.size();
        buffer_.resize(old + kBufferBytes);
        in_.read(buffer_.data() + old, static_cast<std::streamsize>(kBufferBytes));
        const auto got = static_cast<std::size_t>(in_.gcount());
        buffer_.resize(old + got);
        if (got == 0)
            next_ = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
        return got > 0;
    }

    std::ifstream in_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::int64_t bufferStart_ = 0;
    std::int64_t next_ = 0;
    bool partial_ = false;
};

// A page of the preview holds at most this many lines: a longer page of the file (or a
// file without pages) is shown in parts.
constexpr std::int64_t kMostLinesPerPage = 250;

// Takes the line apart for the preview (without its codes for labels).
void ReadPreviewLine(TPreviewLineReader &reader, std::string &line, std::int64_t number,
                     bool printingLabels) {
    if (number > 0)
        reader.NewLine();
    if (printingLabels)
        StripPseudoCodes(line);
    reader.Read(line);
}

} // namespace

TPreviewPages::TPreviewPages(std::string workFile, bool printingLabels)
    : workFile_(std::move(workFile)), labels_(printingLabels) {
    worker_.Start([this] {
        try {
            Index();
        } catch (const TStopped &) {
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::current_exception();
        }
        complete_.store(true, std::memory_order_release);
    });
}

TPreviewPages::~TPreviewPages() {
    stop_ = true;
    worker_.Finish();
}

void TPreviewPages::Index() {
    // The file routines open it first, with their retries and messages.
    {
        TTextFile file(workFile_);
        SafeResetTextFile(file);
        CloseTextFileQuietly(file);
    }
    const std::int64_t bytes = FileSizeByName(workFile_);
    if (bytes > PreviewWorkFileByteLimit)
        throw TwkError(PreviewTooLargeText(workFile_, bytes));
    const std::string newPage = PseudoCode("NEWPAGE");
    TPreviewLineReader reader(nullptr);
    TWorkFileLines lines(workFile_, 0);
    std::string line;
    std::int64_t number = 0;
    std::int64_t offset = 0;
    std::int64_t pageStart = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        starts_.push_back({0, 0, 0, reader.Format()});
    }
    while (lines.Next(line)) {
        if (stop_)
            throw TStopped();
        if (number > 0 &&
            (number - pageStart >= kMostLinesPerPage || line.find(newPage) != std::string::npos)) {
            std::lock_guard<std::mutex> lock(mutex_);
            starts_.push_back({offset, number, reader.Pending(), reader.Format()});
            pageStart = number;
        }
        ReadPreviewLine(reader, line, number, labels_);
        ++number;
        offset = lines.Offset();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_ = number;
}

std::int32_t TPreviewPages::PagesReady() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto known = static_cast<std::int32_t>(starts_.size());
    if (Complete())
        return error_ ? 0 : (lines_ == 0 ? 0 : known);
    return std::max(known - 1, 0);
}

std::int64_t TPreviewPages::Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::exception_ptr TPreviewPages::Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

std::vector<TPreviewRun> TPreviewPages::Read(std::int32_t first, std::int32_t last) {
    TPreviewPageStart start;
    std::int64_t endLine = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        start = starts_.at(static_cast<std::size_t>(first));
        endLine = static_cast<std::size_t>(last) < starts_.size()
                      ? starts_[static_cast<std::size_t>(last)].Line
                      : lines_;
    }
    std::vector<TPreviewRun> runs;
    TPreviewLineReader reader([&](QString &text, const QTextCharFormat &format) {
        runs.push_back({std::exchange(text, QString()), format});
    });
    reader.Restore(start.CarriedBreaks, start.Format);
    TWorkFileLines lines(workFile_, start.Offset);
    std::string line;
    for (std::int64_t number = start.Line; number < endLine && lines.Next(line); ++number)
        ReadPreviewLine(reader, line, number, labels_);
    reader.Flush();
    return runs;
}

namespace {

// The runs of the work file in order, read through in blocks of lines; after each block
// blockDone hears the bytes taken in so far and answers false to stop (the answer then is
// false). File failures raise.
bool ReadFileRuns(const std::string &workFile, bool printingLabels,
                  const std::function<void(const QString &text, const QTextCharFormat &format)> &run,
                  const std::function<bool(std::int64_t bytesRead)> &blockDone) {
    {
        TTextFile file(workFile);
        SafeResetTextFile(file);
        CloseTextFileQuietly(file);
    }
    TPreviewLineReader reader([&](QString &text, const QTextCharFormat &format) { run(text, format); });
    TWorkFileLines lines(workFile, 0);
    std::string line;
    for (std::int64_t number = 0; lines.Next(line); ++number) {
        ReadPreviewLine(reader, line, number, printingLabels);
        if (number % kLinesPerBlock == kLinesPerBlock - 1) {
            reader.Flush();
            if (blockDone && !blockDone(lines.Offset()))
                return false;
        }
    }
    reader.Flush();
    return !blockDone || blockDone(lines.Offset());
}

} // namespace

void ForEachPreviewRun(const std::string &workFile, bool printingLabels,
                       const std::function<void(const QString &text, const QTextCharFormat &format)> &run) {
    ReadFileRuns(workFile, printingLabels, run, nullptr);
}

std::string PreviewPlainText(const QTextDocument &document) {
    std::string text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        text += QStringToAnsi(block.text());
        text += "\r\n";
    }
    return text;
}

namespace {

void AppendRtfText(std::string &rtf, const QString &text) {
    for (const unsigned char c : QStringToAnsi(text)) {
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (c < 0x20 || c >= 0x80) {
            static constexpr char kHex[] = "0123456789abcdef";
            rtf += "\\'";
            rtf += kHex[c >> 4];
            rtf += kHex[c & 0xF];
        } else {
            rtf += static_cast<char>(c);
        }
    }
}

template <typename T> int IndexIn(std::vector<T> &table, const T &value) {
    const auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end())
        return static_cast<int>(found - table.begin());
    table.push_back(value);
    return static_cast<int>(table.size()) - 1;
}

} // namespace

namespace {

// The RTF of a preview, block by block and fragment by fragment, appended to a text. The
// font and colour tables come first in the file but grow as the fragments are met: a
// streamed save notes every fragment's format in a first pass.
class TPreviewRtf {
public:
    void Note(const QTextCharFormat &format) {
        IndexIn(fonts_, format.font().family());
        IndexIn(colors_, format.foreground().color().rgb());
    }
    void Block(std::string &out) {
        if (blocks_++ > 0)
            out += "\\par\r\n";
    }
    void Fragment(std::string &out, const QString &text, const QTextCharFormat &format) {
        const int font = IndexIn(fonts_, format.font().family());
        const int color = IndexIn(colors_, format.foreground().color().rgb());
        const double points = format.fontPointSize() > 0 ? format.fontPointSize() : kPreviewPointSize;
        out += "{\\f" + std::to_string(font) + "\\fs" + std::to_string(std::lround(points * 2)) + "\\cf" +
               std::to_string(color + 1);
        if (format.fontUnderline())
            out += "\\ul";
        if (format.fontItalic())
            out += "\\i";
        if (format.fontStrikeOut())
            out += "\\strike";
        out += ' ';
        AppendRtfText(out, text);
        out += '}';
    }
    // What goes before the body, with the tables of the fragments met so far.
    std::string Header() {
        if (fonts_.empty())
            fonts_.push_back(QStringLiteral("Courier New"));
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            rtf += "{\\f" + std::to_string(i) + "\\fmodern\\fcharset0 ";
            AppendRtfText(rtf, fonts_[i]);
            rtf += ";}";
        }
        rtf += "}\r\n{\\colortbl ;";
        for (const QRgb color : colors_)
            rtf += "\\red" + std::to_string(qRed(color)) + "\\green" + std::to_string(qGreen(color)) +
                   "\\blue" + std::to_string(qBlue(color)) + ";";
        rtf += "}\r\n\\pard\\f0\\fs20 ";
        return rtf;
    }
    static constexpr char kTrailer[] = "\\par\r\n}\r\n";

private:
    std::vector<QString> fonts_;
    std::vector<QRgb> colors_;
    int blocks_ = 0;
};

// The runs of a preview cut into the blocks (lines) and fragments (text of one format
// within a line) its document keeps: a line break ends a block, and text of the format
// just before it in the same line joins that fragment.
class TPreviewBlocks {
public:
    explicit TPreviewBlocks(std::function<void(const std::vector<TPreviewRun> &)> block)
        : block_(std::move(block)) {}

    void Add(const QString &text, const QTextCharFormat &format) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from);
            const qsizetype to = lineEnd < 0 ? text.size() : lineEnd;
            if (to > from) {
                if (!fragments_.empty() && fragments_.back().Format == format)
                    fragments_.back().Text += QStringView(text).mid(from, to - from);
                else
                    fragments_.push_back({text.mid(from, to - from), format});
            }
            if (lineEnd < 0)
                return;
            End();
            from = lineEnd + 1;
        }
    }
    // The block under way ends (also the last: a document has at least one).
    void End() {
        block_(fragments_);
        fragments_.clear();
    }

private:
    std::function<void(const std::vector<TPreviewRun> &)> block_;
    std::vector<TPreviewRun> fragments_;
};

} // namespace

std::string PreviewRichText(const QTextDocument &document) {
    TPreviewRtf rtf;
    std::string body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        rtf.Block(body);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            rtf.Fragment(body, it.fragment().text(), it.fragment().charFormat());
    }
    return rtf.Header() + body + TPreviewRtf::kTrailer;
}

namespace {

// Where the text of a preview gathers; after each block of lines BlockDone may write it out
// and let it go, and answers false to stop.
struct TPreviewOutput {
    std::string Text;
    std::function<bool(std::int64_t bytesRead)> BlockDone;
};

// The plain text of a work file's preview into the output; false when stopped.
bool WritePlainText(const std::string &workFile, bool printingLabels, TPreviewOutput &out) {
    TPreviewBlocks blocks([&](const std::vector<TPreviewRun> &fragments) {
        for (const TPreviewRun &fragment : fragments)
            out.Text += QStringToAnsi(fragment.Text);
        out.Text += "\r\n";
    });
    const bool done = ReadFileRuns(
        workFile, printingLabels, [&](const QString &run, const QTextCharFormat &format) { blocks.Add(run, format); },
        out.BlockDone);
    if (done)
        blocks.End();
    return done;
}

// The RTF of a work file's preview into the output: a first pass for the tables, which the
// header needs, and the body in a second; false when stopped. The first pass reports the
// bytes it reads, the second the file's size and more.
bool WriteRichText(const std::string &workFile, bool printingLabels, TPreviewOutput &out) {
    TPreviewRtf rtf;
    std::int64_t firstPass = 0;
    const std::function<bool(std::int64_t)> blockDone = out.BlockDone;
    const auto passDone = [&](std::int64_t read) {
        return !blockDone || blockDone(firstPass + read);
    };
    {
        TPreviewBlocks notes([&](const std::vector<TPreviewRun> &fragments) {
            for (const TPreviewRun &fragment : fragments)
                rtf.Note(fragment.Format);
        });
        std::int64_t size = 0;
        const bool done = ReadFileRuns(
            workFile, printingLabels,
            [&](const QString &run, const QTextCharFormat &format) { notes.Add(run, format); },
            [&](std::int64_t read) {
                size = read;
                return passDone(read);
            });
        if (!done)
            return false;
        notes.End();
        firstPass = size;
    }
    out.Text += rtf.Header();
    TPreviewBlocks blocks([&](const std::vector<TPreviewRun> &fragments) {
        rtf.Block(out.Text);
        for (const TPreviewRun &fragment : fragments)
            rtf.Fragment(out.Text, fragment.Text, fragment.Format);
    });
    if (!ReadFileRuns(
            workFile, printingLabels,
            [&](const QString &run, const QTextCharFormat &format) { blocks.Add(run, format); }, passDone))
        return false;
    blocks.End();
    out.Text += TPreviewRtf::kTrailer;
    return true;
}

using TPreviewWriter = bool (*)(const std::string &, bool, TPreviewOutput &);

// Text written out once this much has gathered.
constexpr std::size_t kSaveSpillBytes = std::size_t{1} << 20;

// The preview written through a temporary file, a block at a time: nothing under the name
// until it is whole, and nothing left behind when stopped or failed.
bool SaveStreamed(TPreviewWriter write, const std::string &workFile, bool printingLabels,
                  const std::string &fileName, const TPreviewSaveProgress &progress) {
    const std::int64_t total = FileSizeByName(workFile) * (write == &WriteRichText ? 2 : 1);
    TSafeSaveFile save(fileName);
    TRecordFile &file = save.Create(1);
    TPreviewOutput out;
    const auto spill = [&] {
        if (!out.Text.empty())
            SafeBlockWrite(file, out.Text.data(), static_cast<std::uint32_t>(out.Text.size()));
        out.Text.clear();
    };
    out.BlockDone = [&](std::int64_t read) {
        if (out.Text.size() >= kSaveSpillBytes)
            spill();
        if (progress.Show)
            progress.Show(std::min(read, total), total);
        return !(progress.Aborted && progress.Aborted());
    };
    if (!write(workFile, printingLabels, out))
        return false; // the temporary file goes with save
    spill();
    save.Commit();
    return true;
}

} // namespace

std::string PreviewFilePlainText(const std::string &workFile, bool printingLabels) {
    TPreviewOutput out;
    WritePlainText(workFile, printingLabels, out);
    return std::move(out.Text);
}

std::string PreviewFileRichText(const std::string &workFile, bool printingLabels) {
    TPreviewOutput out;
    WriteRichText(workFile, printingLabels, out);
    return std::move(out.Text);
}

bool SavePreviewFileAsPlainText(const std::string &workFile, bool printingLabels, const std::string &fileName,
                                const TPreviewSaveProgress &progress) {
    return SaveStreamed(&WritePlainText, workFile, printingLabels, fileName, progress);
}

bool SavePreviewFileAsRichText(const std::string &workFile, bool printingLabels, const std::string &fileName,
                               const TPreviewSaveProgress &progress) {
    return SaveStreamed(&WriteRichText, workFile, printingLabels, fileName, progress);
}

void SavePreviewAsPlainText(const QTextDocument &document, const std::string &fileName) {
    SafeSaveBytes(fileName, PreviewPlainText(document));
}

void SavePreviewAsRichText(const QTextDocument &document, const std::string &fileName) {
    SafeSaveBytes(fileName, PreviewRichText(document));
}

} // namespace twk
