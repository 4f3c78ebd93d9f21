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
    explicit TPreviewLineReader(std::function<void(QString &, const QTextCharFormat &)> insert)
        : insert_(std::move(insert)), format_(PreviewStartFormat()) {}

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
        if (run_.isEmpty())
            return;
        insert_(run_, runFormat_);
        run_.clear();
    }

private:
    // The held-back breaks go with the text, in its format.
    void Insert(std::string_view text) {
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
        case TPseudoCodeKind::StartNewPage:
            pending_ += QLatin1Char('\n');
            break;
        case TPseudoCodeKind::IgnoreIfRenderingToPrinter:
            return code.CodeAndFieldLength; // the filler shows
        case TPseudoCodeKind::SetFontFace:
            SetFamily(format_, AnsiToQString(std::string(code.Text)));
            break;
        case TPseudoCodeKind::SetColor:
            format_.setForeground(ColorFromWindowsRgb(code.Parameter));
            break;
        case TPseudoCodeKind::StartUnderline:
            format_.setFontUnderline(true);
            break;
        case TPseudoCodeKind::StopUnderline:
            format_.setFontUnderline(false);
            break;
        case TPseudoCodeKind::StartItalics:
            format_.setFontItalic(true);
            break;
        case TPseudoCodeKind::StopItalics:
            format_.setFontItalic(false);
            break;
        case TPseudoCodeKind::StartStrikeout:
            format_.setFontStrikeOut(true);
            break;
        case TPseudoCodeKind::StopStrikeout:
            format_.setFontStrikeOut(false);
            break;
        default:
            break; // the size stays and bold is never shown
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
    return "The printout is too large to preview on the screen: " + workFile + " holds " +
           std::to_string(bytes) + " bytes, and the preview shows at most " +
           std::to_string(PreviewWorkFileByteLimit) + ". Please print it or write it to a text file instead.";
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

TPreviewLoader::TPreviewLoader(std::string workFile, bool printingLabels) {
    worker_ = std::thread([this, workFile = std::move(workFile), printingLabels] {
        try {
            const std::vector<std::string> lines = ReadPreviewLines(workFile);
            lines_.store(static_cast<std::int64_t>(lines.size()));
            ReadPreviewRuns(
                lines, printingLabels,
                [this](QString &text, const QTextCharFormat &format) {
                    std::unique_lock<std::mutex> lock(mutex_);
                    // The document takes the runs as fast as it can; the worker keeps only a
                    // few blocks ahead of it.
                    roomForMore_.wait(lock, [this] { return stop_ || queuedChars_ < kMostQueuedChars; });
                    if (stop_)
                        throw TStopped();
                    queuedChars_ += text.size();
                    queue_.push_back({std::exchange(text, QString()), format});
                },
                [this](std::int64_t done, std::int64_t) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    queue_.push_back({QString(), QTextCharFormat(), done});
                });
        } catch (const TStopped &) {
        } catch (...) {
            error_ = std::current_exception();
        }
        finished_.store(true, std::memory_order_release);
    });
}

TPreviewLoader::~TPreviewLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    roomForMore_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

bool TPreviewLoader::Take(TPreviewRun &run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return false;
    run = std::move(queue_.front());
    queue_.pop_front();
    queuedChars_ -= run.Text.size();
    roomForMore_.notify_one();
    return true;
}

bool TPreviewLoader::Finished() {
    if (!finished_.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty();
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

std::string PreviewRichText(const QTextDocument &document) {
    std::vector<QString> fonts;
    std::vector<QRgb> colors;
    std::string body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            body += "\\par\r\n";
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int font = IndexIn(fonts, format.font().family());
            const int color = IndexIn(colors, format.foreground().color().rgb());
            const double points = format.fontPointSize() > 0 ? format.fontPointSize() : kPreviewPointSize;
            body += "{\\f" + std::to_string(font) + "\\fs" + std::to_string(std::lround(points * 2)) +
                    "\\cf" + std::to_string(color + 1);
            if (format.fontUnderline())
                body += "\\ul";
            if (format.fontItalic())
                body += "\\i";
            if (format.fontStrikeOut())
                body += "\\strike";
            body += ' ';
            AppendRtfText(body, fragment.text());
            body += '}';
        }
    }
    if (fonts.empty())
        fonts.push_back(QStringLiteral("Courier New"));
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        rtf += "{\\f" + std::to_string(i) + "\\fmodern\\fcharset0 ";
        AppendRtfText(rtf, fonts[i]);
        rtf += ";}";
    }
    rtf += "}\r\n{\\colortbl ;";
    for (const QRgb color : colors)
        rtf += "\\red" + std::to_string(qRed(color)) + "\\green" + std::to_string(qGreen(color)) + "\\blue" +
               std::to_string(qBlue(color)) + ";";
    rtf += "}\r\n\\pard\\f0\\fs20 ";
    rtf += body;
    rtf += "\\par\r\n}\r\n";
    return rtf;
}

void SavePreviewAsPlainText(const QTextDocument &document, const std::string &fileName) {
    SafeSaveBytes(fileName, PreviewPlainText(document));
}

void SavePreviewAsRichText(const QTextDocument &document, const std::string &fileName) {
    SafeSaveBytes(fileName, PreviewRichText(document));
}

} // namespace twk
