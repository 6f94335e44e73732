// The serial port setup (RS232.CFG / Rs232.stp): any text leaves every value
// in its range, and the setup written from the result reads back the same.

#include <string>

#include "FuzzTarget.h"
#include "shared/Serial232.h"

RV_FUZZ_TARGET(serial_setup) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  T232 port;
  port.ReadConfigText(text);
  FUZZ_CHECK(port.BaudIdx < kBaudCount);
  FUZZ_CHECK(port.PortNum >= 0);
  for (const TSerialTimeouts* t : {&port.RsTimeouts, &port.UsbTimeouts}) {
    FUZZ_CHECK(t->RdInterval >= 1 && t->RdInterval <= 1000);
    FUZZ_CHECK(t->RdCon >= 1 && t->RdCon <= 100000);
    FUZZ_CHECK(t->RdMul <= 1000 && t->WrMul <= 1000);
  }
  T232 back;
  back.ReadConfigText(T232SetupText(port));
  FUZZ_CHECK(back.PortNum == port.PortNum);
  FUZZ_CHECK(back.BaudIdx == port.BaudIdx);
  FUZZ_CHECK(back.RsTimeouts == port.RsTimeouts);
  FUZZ_CHECK(back.UsbTimeouts == port.UsbTimeouts);
  FUZZ_CHECK(T232SetupText(back) == T232SetupText(port));
  return 0;
}
