#pragma once
// "Error: Bad Detail Item Quantities": lists the major marks of the open job whose assemblies have a detail quantity that is no whole multiple of the mark's,
// which stop a shipping ticket.
#include "estimating/ui/TMarkListErrorDialog.h"

namespace twk {

struct TShippingState;

class TfrmShowMarksWithBadDetailItemQuantities : public TMarkListErrorDialog {
    Q_OBJECT

public:
    explicit TfrmShowMarksWithBadDetailItemQuantities(const TShippingState &shipping,
                                                      QWidget *owner = nullptr);

protected:
    std::vector<std::string> Marks() const override;

private:
    const TShippingState &shipping_;
};

} // namespace twk
