#pragma once
// The nesting engine's display for a benchmark program: no window, nothing to show.
#include "nesting/NestingEngine.h"

#include <functional>
#include <string>

namespace twk::bench {

// The display of a run without a window.
class HeadlessNestDisplay : public TNestingEngineDisplay {
public:
    void SwitchToNestingInProgressGUI(bool) override {}
    void SwitchToNestingCompleteGUI(TTypeOfNestCompleted) override {}
    void ActivateTypeSpecificGUIItems(int32_t, int32_t) override {}
    void DeactivateTypeSpecificGUIItems(int32_t) override {}
    void UpdateNestingGroupStatusLabel(int32_t, int32_t) override {}
    void UpdateProgressGauge(int32_t, int32_t, int32_t) override {}
    void DisplayClosingMessage(TTypeOfNestCompleted) override {}
    void SetOptimizationCountText(TNestModule, const std::string &) override {}
    int ProgressTimerInterval() const override { return 50; }
    void SetProgressTimerInterval(int) override {}
    void tmrUpdateProgresGUITimer() override {}
    void ProcessMessages() override {}
    void RunOnUserInterfaceThread(const std::function<void()> &step) override { step(); }
};

} // namespace twk::bench
