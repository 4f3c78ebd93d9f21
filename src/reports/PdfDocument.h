#pragma once
// The PDF document a PDF printout is drawn on: pages of a fixed size in points, 200 pixels
// per inch in both directions. The pages are drawn into a private temporary file (into
// memory when none can be made), so a long report takes no more memory than a short one;
// the file appears only when the document is saved complete, so a cancelled or failed
// printout never touches an earlier PDF of the same name.
#include "reports/PrinterFontDefault.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <memory>
#include <string>

class QPdfWriter;

namespace twk {

class TPdfDocument {
public:
    static constexpr std::int32_t Resolution = 200;

    // Letter in portrait is 612 by 792 points.
    TPdfDocument(double pageWidthPoints, double pageHeightPoints);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument &) = delete;
    TPdfDocument &operator=(const TPdfDocument &) = delete;

    std::int32_t ScreenLogPixels() const { return Resolution; }
    double DefaultPageWidth() const { return pageWidth_; }
    double DefaultPageHeight() const { return pageHeight_; }
    // The page in pixels: points x 200 / 72, truncated.
    std::int32_t PageWidthPixels() const;
    std::int32_t PageHeightPixels() const;

    // The canvas of the current page; the first call starts drawing the first page. Drawing
    // belongs to one thread: the one that starts it draws, saves or discards the document.
    TPrintCanvas &Canvas();
    // The same canvas for measuring and fitting fonts, without starting to draw: its
    // painter is null until drawing starts.
    TPrintCanvas &PageCanvas() { return canvas_; }
    bool HasCanvas() const { return painter_ != nullptr; }
    // Starts a new page (the canvas keeps its font and colour).
    void NewPage();
    std::int32_t PageCount() const { return pages_; }

    // Ends the document and writes it through a temporary file renamed over fileName. A
    // failure raises and leaves an earlier file of that name as it was.
    void SaveToFile(const std::string &fileName);
    // Ends drawing without saving (a failed rendering); the pages are thrown away.
    void Discard();

private:
    void StartDrawing();

    double pageWidth_;
    double pageHeight_;
    QTemporaryFile pagesFile_;
    QBuffer buffer_;
    QIODevice *output_ = nullptr;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    TPrintCanvas canvas_;
    std::int32_t pages_ = 0;
    bool finished_ = false;
};

} // namespace twk
