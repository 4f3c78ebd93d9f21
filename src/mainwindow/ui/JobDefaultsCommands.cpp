#include "mainwindow/ui/JobDefaultsCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TfrmPieceMarkScheme.h"
#include "mainwindow/ui/TfrmSetDefaultGrades.h"
#include "mainwindow/ui/TfrmSetDefaultSequence.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>

namespace twk {

void DefineGradesClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TOpenJob &job = window.OpenJob();
    TfrmSetDefaultGrades form(window.DataRoot(), window.Slots()[1], window.DialogParent());
    form.default_grade_prefix = job.JobDefaultGradePrefixes;
    form.default_grade = job.JobDefaultGrades;
    form.default_grade_suffix = job.JobDefaultGradeSuffixes;
    ShowModal(form);
    job.JobDefaultGradePrefixes = form.default_grade_prefix;
    job.JobDefaultGrades = form.default_grade;
    job.JobDefaultGradeSuffixes = form.default_grade_suffix;
}

void SetSequenceClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TfrmSetDefaultSequence form(window.DataRoot(), window.Slots()[1], window.DialogParent());
    form.default_sequence = window.OpenJob().JobDefaultSequence;
    ShowModal(form);
    window.OpenJob().JobDefaultSequence = form.default_sequence;
}

namespace {

void SetDefaultSequenceClick(TMainWindowLink &window) {
    SetSequenceClick(window);
    window.DialogParent()->activateWindow();
}

void SpecifyPieceMarkSchemeClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TfrmPieceMarkScheme scheme(window.DataRoot(), window.Slots()[1], window.OpenJob().normal_mark_scheme,
                               window.DialogParent());
    ShowModal(scheme);
}

} // namespace

void WireJobDefaultsCommands(TMainWindowLink &window) {
    window.WireMenuEntry("SetDefaultSequence", [&window] { SetDefaultSequenceClick(window); });
    window.WireMenuEntry("SpecifyPieceMarkScheme", [&window] { SpecifyPieceMarkSchemeClick(window); });
}

} // namespace twk
