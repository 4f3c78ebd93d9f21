#pragma once
// "Error: Duplicate Major Marks": lists each major mark that the open job holds more than once,
// which stop a shipping ticket.
#include "estimating/ui/TMarkListErrorDialog.h"

namespace twk {

struct TShippingState;

class TfrmShowDuplicateMajorMarks : public TMarkListErrorDialog {
    Q_OBJECT

public:
    explicit TfrmShowDuplicateMajorMarks(const TShippingState &shipping, QWidget *owner = nullptr);

protected:
    std::vector<std::string> Marks() const override;

private:
    const TShippingState &shipping_;
};

} // namespace twk
