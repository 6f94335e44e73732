#include "device/UnitEvents.h"

TUnitEvents& UnitEvents() {
  static TUnitEvents events;
  return events;
}
