#pragma once
// The controls every form builds the same way: named buttons, labels and group boxes, the
// row of buttons under a form's fields, and the column and opening size of a laid-out form.
#include <QString>

#include <initializer_list>

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace twk {

// autoDefault false: Enter does not press the button when it has the focus (a form whose
// Enter belongs to its fields or its default button).
QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption, bool autoDefault = true);
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text);
QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption);
// The controls one under the other, as wide as the widest, filling the container (a group box).
void StackInColumn(QWidget *container, std::initializer_list<QWidget *> controls);

// A form laid out by layouts opens at its designed size, or larger where its contents need more
// room (a larger font), and cannot be made smaller than its contents.
void OpenAtDesignedSize(QWidget *form, int width, int height);

// A label of fixed size whose text breaks its lines where they were broken for one face: where
// the face in use draws taller lines the size steps down, and where it draws wider the letters
// are narrowed, until every line fits the label rather than being cut off at its edges. The
// label's font when first called is its designed font; call again after each change of the text.
void FitTextToLabel(QLabel *label);

// The buttons in a row at the right (or centred), in the order given on every desktop: the
// forms' tab order and default button follow that order, so the box may not sort them by
// role as it would OK and Cancel.
QDialogButtonBox *NewButtonRow(QWidget *parent, std::initializer_list<QPushButton *> buttons,
                               bool centred = false);

} // namespace twk
