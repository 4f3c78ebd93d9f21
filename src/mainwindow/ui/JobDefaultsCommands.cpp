/*
 * Lets the user edit the open job's defaults in modal forms, saving the job before each one.
 * Grades and sequence are copied from the session into the form, then copied back once it closes;
 * the piece mark scheme goes to its form through the constructor. The wiring covers the sequence
 * and scheme entries, while DefineGradesClick is reached by a direct call.
 */
#include "mainwindow/ui/JobDefaultsCommands.h"

#include "core/ui/MainWindowLink.h"
#include "mainwindow/ui/TfrmPieceMarkScheme.h"
#include "mainwindow/ui/TfrmSetDefaultGrades.h"
#include "mainwindow/ui/TfrmSetDefaultSequence.h"
#include "platform/ui/ModalRunner.h"

#include <QWidget>

namespace twk {

void DefineGradesClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    TOpenJob &job = session.Job;
    TfrmSetDefaultGrades form(session.DataRoot, session.JobSlots[1], window.DialogParent());
    // The form must hold the current values before ShowModal, since the copy back below overwrites
    // the job's values.
    form.default_grade_prefix = job.JobDefaultGradePrefixes;
    form.default_grade = job.JobDefaultGrades;
    form.default_grade_suffix = job.JobDefaultGradeSuffixes;
    ShowModal(form);
    // The copy back does not ask how the form was closed, so a cancelled form has to be holding
    // the old values.
    job.JobDefaultGradePrefixes = form.default_grade_prefix;
    job.JobDefaultGrades = form.default_grade;
    job.JobDefaultGradeSuffixes = form.default_grade_suffix;
}

void SetSequenceClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    TfrmSetDefaultSequence form(session.DataRoot, session.JobSlots[1], window.DialogParent());
    form.default_sequence = session.Job.JobDefaultSequence;
    ShowModal(form);
    session.Job.JobDefaultSequence = form.default_sequence;
}

namespace {

void SetDefaultSequenceClick(TMainWindowLink &window, TWorkstation &session) {
    SetSequenceClick(window, session);
    // Only the menu route brings the main window forward again; a direct call of SetSequenceClick
    // does not.
    window.DialogParent()->activateWindow();
}

void SpecifyPieceMarkSchemeClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    TfrmPieceMarkScheme scheme(session.DataRoot, session.JobSlots[1], session.Job.normal_mark_scheme,
                               window.DialogParent());
    ShowModal(scheme);
}

} // namespace

void WireJobDefaultsCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("SetDefaultSequence",
                         [&window, &session] { SetDefaultSequenceClick(window, session); });
    window.WireMenuEntry("SpecifyPieceMarkScheme",
                         [&window, &session] { SpecifyPieceMarkSchemeClick(window, session); });
}

} // namespace twk
