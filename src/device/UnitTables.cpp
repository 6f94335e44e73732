#include "device/UnitTables.h"

TUnitTables& UnitTables() {
  static TUnitTables tables = [] {
    TUnitTables t;
    t.Reset();
    return t;
  }();
  return tables;
}
