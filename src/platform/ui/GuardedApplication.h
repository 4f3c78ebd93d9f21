#pragma once
// The application object of both programs (see platform/GuardedApplication.h).
#include "platform/GuardedApplication.h"

#include <QApplication>

namespace twk {

using GuardedApplication = GuardedApplicationOf<QApplication>;

} // namespace twk
