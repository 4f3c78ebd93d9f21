#pragma once
// The widget side of the per-user settings store (core/UserSettings.h): a form's
// placement, a list view's column widths and colours. Keys use the form's object name
// (its prefix) and the control's object name.
#include "core/UserSettings.h"

#include <string>

class QAbstractItemView;
class QWidget;

namespace twk {

// The prefix of a form's keys: its object name, or "(NotForm-Specific)" for none.
std::string FormPrefix(const QWidget *form);

// Stores left, top, width, height (of the normal geometry when the form is maximised or
// minimised) and the window state.
void SaveFormPlacement(const QWidget *form, TSettingsList &list);
// Applies what is stored (see ComputeRestoredPlacement); the main form for centring is the
// top-level window named "frmMain".
void RestoreFormPlacement(QWidget *form, const TSettingsList &list, bool restoreSize,
                          bool maximiseWhenMissing, bool centreWhenMissing, bool allowMinimised,
                          bool allowMaximised = true);

// One key per column: prefix, "-", the view's name, "-", the column's caption trimmed of
// blanks; the value is the column's width.
void SaveListViewColumnWidths(const QWidget *form, const QAbstractItemView *listView, TSettingsList &list);
void RestoreListViewColumnWidths(const QWidget *form, QAbstractItemView *listView, const TSettingsList &list);

// Colours are stored as Windows colour values (red + green * 256 + blue * 65536). Only a
// colour set on the control itself is stored, so a control that follows the display style
// keeps following it.
void SaveListViewForegroundColor(const QWidget *form, const QAbstractItemView *listView, TSettingsList &list);
void RestoreListViewForegroundColor(const QWidget *form, QAbstractItemView *listView,
                                    const TSettingsList &list);
void SaveControlBackgroundColor(const QWidget *form, const QWidget *control, TSettingsList &list);
void RestoreControlBackgroundColor(const QWidget *form, QWidget *control, const TSettingsList &list);

} // namespace twk
