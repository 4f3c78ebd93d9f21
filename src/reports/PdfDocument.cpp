#include "reports/PdfDocument.h"

#include "core/SafeSave.h"
#include "core/WindowsServices.h"
#include "platform/Error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace twk {

namespace {

// Qt's PDF writer takes two buffers of several megabytes for every page it finishes. With
// glibc's default thresholds those come from the top of the heap and are given back to the
// system after each page, so every page faults them in afresh, which costs more than
// drawing it. Keeping that much freed heap in the process makes a long report a third
// faster. Set once, before the first document.
void KeepPageBuffersInTheHeap() {
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

std::string PdfWriteFailedText(const std::string &fileName) {
    return "The pages of the PDF file " + fileName + " could not be read back from the temporary folder.";
}

} // namespace

TPdfDocument::TPdfDocument(double pageWidthPoints, double pageHeightPoints)
    : pageWidth_(pageWidthPoints), pageHeight_(pageHeightPoints) {
    KeepPageBuffersInTheHeap();
    const std::string folder = UserTempFolder();
    if (folder != "ERROR") {
        pagesFile_.setFileTemplate(QString::fromStdString(folder + "/TWK-XXXXXX.pdf"));
        if (pagesFile_.open())
            output_ = &pagesFile_;
    }
    if (!output_) {
        buffer_.open(QIODevice::WriteOnly);
        output_ = &buffer_;
    }
    writer_ = std::make_unique<QPdfWriter>(output_);
    writer_->setResolution(Resolution);
    writer_->setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidthPoints, pageHeightPoints), QPageSize::Point),
                                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer_->setCreator("Tarnwick");
    canvas_.Surface = {Resolution, Resolution, PageWidthPixels(), PageHeightPixels(), writer_.get()};
}

TPdfDocument::~TPdfDocument() {
    if (painter_ && painter_->isActive())
        painter_->end();
}

std::int32_t TPdfDocument::PageWidthPixels() const {
    return static_cast<std::int32_t>(pageWidth_ * Resolution / 72);
}

std::int32_t TPdfDocument::PageHeightPixels() const {
    return static_cast<std::int32_t>(pageHeight_ * Resolution / 72);
}

void TPdfDocument::StartDrawing() {
    painter_ = std::make_unique<QPainter>(writer_.get());
    canvas_.Painter = painter_.get();
    // The font (and colour) fitted before drawing started carry on to the first page.
    if (!canvas_.Color.isValid())
        canvas_.Color = Qt::black;
    painter_->setFont(canvas_.Font);
    painter_->setPen(canvas_.Color);
    pages_ = 1;
}

TPrintCanvas &TPdfDocument::Canvas() {
    if (!painter_)
        StartDrawing();
    return canvas_;
}

void TPdfDocument::NewPage() {
    if (!painter_) {
        StartDrawing();
    }
    const QFont font = canvas_.Font;
    const QColor color = canvas_.Color;
    writer_->newPage();
    ++pages_;
    painter_->setFont(font);
    painter_->setPen(color);
}

void TPdfDocument::Discard() {
    if (!finished_ && painter_ && painter_->isActive())
        painter_->end();
    finished_ = true;
}

void TPdfDocument::SaveToFile(const std::string &fileName) {
    if (!finished_) {
        if (!painter_)
            StartDrawing();
        painter_->end();
        finished_ = true;
    }
    if (output_ == &buffer_) {
        SafeSaveBytes(fileName, buffer_.data().toStdString());
        return;
    }
    // Copied in blocks through a temporary file beside the target, renamed when complete.
    if (!pagesFile_.flush() || !pagesFile_.seek(0))
        throw TwkError(PdfWriteFailedText(fileName), ErrorKind::InOut);
    TSafeSaveFile save(fileName);
    TRecordFile &file = save.Create(1);
    QByteArray block;
    while (!(block = pagesFile_.read(1 << 20)).isEmpty())
        SafeBlockWrite(file, block.constData(), static_cast<std::uint32_t>(block.size()));
    if (!pagesFile_.atEnd())
        throw TwkError(PdfWriteFailedText(fileName), ErrorKind::InOut);
    save.Commit();
}

} // namespace twk
