#pragma once
// A folder's jobs in a combo box: names in natural order, each entry storing its job
// number (item data), as the job dialogs show them.
#include <string>

class QComboBox;

namespace twk {

// Empties the box and lists the folder's named jobs (its job list is read and closed; the
// in-use or open error for "Directry" is shown with a beep when it cannot be). Selects the
// entry of selectedJob when listed; otherwise selectedJob becomes 0 and the first entry is
// selected.
void LoadJobsOfFolder(QComboBox *comboBox, const std::string &dataRoot, int folderNumber, int &selectedJob);

} // namespace twk
