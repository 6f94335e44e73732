/*
 * Holds the shared tuner state, built with its defaults on first call.
 */
#include "device/TunerState.h"

TTunerState& TunerState() {
  static TTunerState state;
  return state;
}
