/*
 * Looks up the current session's event object anew on each call.
 */
#include "device/UnitEvents.h"

#include "device/UnitSession.h"

TUnitEvents& UnitEvents() { return CurrentSession().Events; }
