#include "reports/PdfDocument.h"

#include "core/SafeSave.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace twk {

TPdfDocument::TPdfDocument(double pageWidthPoints, double pageHeightPoints)
    : pageWidth_(pageWidthPoints), pageHeight_(pageHeightPoints) {
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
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
    canvas_.SetFont(canvas_.Font, 0);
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

void TPdfDocument::SaveToFile(const std::string &fileName) {
    if (!finished_) {
        if (!painter_)
            StartDrawing();
        painter_->end();
        finished_ = true;
    }
    SafeSaveBytes(fileName, buffer_.data().toStdString());
}

} // namespace twk
