#include "shared/Framing.h"

#include <cstring>
#include <sched.h>
#include <vector>

#include "platform/BuildKind.h"
#include "shared/Numeric.h"

// ---- sending -----------------------------------------------------------------
//
// Every sender is written once as a sequence of single-byte writes with the
// error rules of the byte writer. It runs first into a buffer that goes to
// the line in one write; only when the line takes less than all of it does
// the sequence run again, the bytes already taken counting as written and
// the rest going out byte by byte. What reaches the line and the resulting
// error codes are therefore those of a byte-by-byte sender.

namespace {

class Tx {
 public:
  Tx(T232& port, std::vector<uint8_t>* record, size_t alreadyWritten)
      : port_(port), record_(record), ok_(alreadyWritten) {}
  T232& Port() { return port_; }
  // One byte as T232WriteByte writes it; true when it went out.
  bool Put(uint8_t b) {
    if (record_) {
      record_->push_back(b);
      port_.ErrCode = 0;
      return true;
    }
    if (ok_ > 0) {
      --ok_;
      port_.ErrCode = 0;
      return true;
    }
    T232WriteByte(port_, b);
    return port_.ErrCode == 0;
  }

 private:
  T232& port_;
  std::vector<uint8_t>* record_;
  size_t ok_;
};

void CmdOp(Tx& tx, uint8_t code) {
  tx.Put(tx.Port().CmdPrefix);
  tx.Put(code);
}

// A data byte: once, and once more when it is the prefix. True when the
// byte's last write went out.
bool DataByteOp(Tx& tx, uint8_t b) {
  bool ok = tx.Put(b);
  if (b == tx.Port().CmdPrefix) ok = tx.Put(b);
  return ok;
}

void DataOp(Tx& tx, const uint8_t* data, int32_t len) {
  int32_t failed = 0;
  for (int32_t i = 0; i < len; ++i) {
    if (!DataByteOp(tx, data[i])) ++failed;
    if (failed >= tx.Port().ErrLimit) break;
  }
  if (failed > 0) tx.Port().ErrCode = 2;
}

template <class Seq>
void Send(T232& port, Seq&& seq) {
  port.ErrCode = 0;
  if (IsSimBuild()) return;
  thread_local std::vector<uint8_t> buf;
  buf.clear();
  {
    Tx record(port, &buf, 0);
    seq(record);
  }
  if (buf.empty()) return;
  const int32_t n = T232WriteBytes(port, buf.data(), static_cast<int32_t>(buf.size()));
  if (n == static_cast<int32_t>(buf.size())) {
    port.ErrCode = 0;
    return;
  }
  Tx replay(port, nullptr, static_cast<size_t>(n < 0 ? 0 : n));
  seq(replay);
}

}  // namespace

void SendCommand(T232& Port, uint8_t Code) {
  Send(Port, [&](Tx& tx) { CmdOp(tx, Code); });
}

void SendDataByte(T232& Port, uint8_t B) {
  Send(Port, [&](Tx& tx) { DataByteOp(tx, B); });
}

void SendData(T232& Port, const uint8_t* Data, int32_t Len) {
  if (Len <= 0 || !Data) return;  // nothing to write, nothing failed
  Send(Port, [&](Tx& tx) { DataOp(tx, Data, Len); });
}

void T232SendFramedBytes(T232& Port, const uint8_t* Data, int32_t Len, uint8_t EndCode) {
  Send(Port, [&](Tx& tx) {
    CmdOp(tx, kCodeStart);
    if (Data && Len > 0) DataOp(tx, Data, Len);
    CmdOp(tx, EndCode);
  });
}

void T232SendText(T232& Port, const std::string& Text) {
  if (Text.empty()) return;
  SendData(Port, reinterpret_cast<const uint8_t*>(Text.data()),
           static_cast<int32_t>(Text.size()));
}

void T232SendFramed(T232& Port, const std::string& Text, uint8_t EndCode) {
  T232SendFramedBytes(Port, reinterpret_cast<const uint8_t*>(Text.data()),
                      static_cast<int32_t>(Text.size()), EndCode);
}

// ---- receiving ---------------------------------------------------------------

namespace {

// The latest moment a wait that started at start may end: its time-out plus
// one read time-out, so that no stream of bytes keeps a wait going.
struct Cap {
  uint32_t start;
  int32_t ms;
  bool Passed() const { return TickPassed(start, ms); }
};

Cap MakeCap(const T232& port, uint32_t start, int32_t timeoutMs) {
  const int64_t ms = static_cast<int64_t>(timeoutMs > 0 ? timeoutMs : 0) + T232ReadTimeoutMs(port);
  return Cap{start, ms > 2000000000 ? 2000000000 : static_cast<int32_t>(ms)};
}

bool ReceiveFrameCapped(T232& Port, int32_t MaxLen, uint8_t* Buf, int32_t& Len,
                        int32_t TimeoutMs, uint8_t& EndCode, int32_t BufSize, const Cap& cap) {
  int32_t max = ClampInt(0, MaxLen, 2147483647);
  if (BufSize < 0) BufSize = 0;
  if (max == 0 || max > BufSize) max = BufSize;
  Len = 0;
  EndCode = 255;
  bool started = false;
  Port.TakeErrCode();
  uint32_t t0 = TickCount();
  uint32_t n = 0;
  for (;;) {
    uint8_t b;
    bool cmd;
    T232ReadEscaped(Port, b, cmd);
    if (Port.ErrCode != 0) return false;
    if (cmd) {
      if (b == kCodeStart) {
        Len = 0;
        started = true;
        t0 = TickCount();
      } else if (started) {
        EndCode = b;
        return true;
      }
    } else if (started) {
      if (Len >= max) return false;
      Buf[Len++] = b;
    }
    // Bytes already buffered on our side came at once; the clock is read
    // when the line has to be waited for and every few bytes in between.
    if ((Port.Line.Buffered() == 0 || (++n & 31) == 0) &&
        (TickPassed(t0, TimeoutMs) || cap.Passed()))
      return false;
  }
}

}  // namespace

bool ReceiveFrame(T232& Port, int32_t MaxLen, uint8_t* Buf, int32_t& Len, int32_t TimeoutMs,
                  uint8_t& EndCode, int32_t BufSize) {
  if (IsSimBuild()) {
    Len = 0;
    EndCode = 255;
    return true;
  }
  const Cap cap = MakeCap(Port, TickCount(), TimeoutMs);
  return ReceiveFrameCapped(Port, MaxLen, Buf, Len, TimeoutMs, EndCode, BufSize, cap);
}

bool WaitReply(T232& Port, uint8_t Code, int32_t TimeoutMs, int32_t MaxLen, int32_t& Len,
               uint8_t* Buf, int32_t BufSize) {
  if (IsSimBuild()) {
    Len = 0;
    return true;
  }
  const uint32_t start = TickCount();
  const Cap cap = MakeCap(Port, start, TimeoutMs);
  for (;;) {
    uint8_t end = 255;
    if (ReceiveFrameCapped(Port, MaxLen, Buf, Len, TimeoutMs, end, BufSize, cap) && end == Code)
      return true;
    if (TickPassed(start, TimeoutMs) || cap.Passed()) return false;
  }
}

bool WaitStatus(T232& Port, uint8_t Code, int32_t TimeoutMs, uint8_t& Status) {
  Status = 255;
  if (IsSimBuild()) {
    Status = 0;
    return true;
  }
  const uint32_t start = TickCount();
  const Cap cap = MakeCap(Port, start, TimeoutMs);
  uint8_t buf[2];
  for (;;) {
    uint8_t end = 255;
    int32_t len = 0;
    if (ReceiveFrameCapped(Port, 2, buf, len, TimeoutMs, end, sizeof buf, cap) &&
        end == kCodeAck && len == 2 && buf[0] == Code) {
      Status = buf[1];
      return true;
    }
    if (TickPassed(start, TimeoutMs) || cap.Passed()) return false;
  }
}

int32_t WaitAck(T232& Port, uint8_t Code, int32_t TimeoutMs) {
  uint8_t status = 255;
  return WaitStatus(Port, Code, TimeoutMs, status) && status == 0 ? 0 : 1;
}

bool ReadMeasRecord(T232& Port, int32_t TimeoutMs, uint8_t* Mob) {
  if (IsSimBuild()) return true;
  const uint32_t start = TickCount();
  const Cap cap = MakeCap(Port, start, TimeoutMs);
  bool started = false;
  int32_t count = 0;
  for (;;) {
    uint8_t b;
    bool cmd;
    T232ReadEscaped(Port, b, cmd);
    if (Port.ErrCode != 0) {
      if (TimeoutMs <= 0) return false;
    } else if (cmd) {
      if (b == kCodeMeasRecord) return started;
      if (b == kCodeStart) {
        count = 0;
        started = true;
      }
    } else if (started) {
      if (count >= kMeasRecordMax) return false;
      Mob[count++] = b;
    }
    // Let other threads run before the line has to be waited for again.
    if (Port.Line.Buffered() == 0) sched_yield();
    if (TimeoutMs > 0 && TickElapsed(start) > TimeoutMs) return false;
    if (cap.Passed()) return false;
  }
}

int32_t TestConnection(T232& Port) {
  if (IsSimBuild()) return 0;
  T232Purge(Port);
  T232Purge(Port);
  T232SendFramed(Port, kLinkTestText, EchoCode);
  if (Port.ErrCode != 0) return 5;
  uint8_t buf[255];
  int32_t len = 0;
  if (!WaitReply(Port, EchoCode, static_cast<int32_t>(Port.RsTimeouts.RdCon), 255, len, buf,
                 sizeof buf))
    return 7;
  const size_t n = sizeof(kLinkTestText) - 1;
  if (len != static_cast<int32_t>(n) || std::memcmp(buf, kLinkTestText, n) != 0) return 117;
  return 0;
}
