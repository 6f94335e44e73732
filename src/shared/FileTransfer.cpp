#include "shared/FileTransfer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"
#include "shared/Files.h"
#include "shared/Framing.h"
#include "shared/TextFormat.h"

namespace {

void Put32(uint8_t* p, uint32_t v) { byteorder::PutLE(p, v); }
uint32_t Get32(const uint8_t* p) { return byteorder::GetLE<uint32_t>(p); }

constexpr int32_t kTrailerSize = 12;
constexpr int32_t kMaxRetries = 3;

}  // namespace

void TFileInfoRec::Encode(uint8_t out[12]) const { recfields::EncodeFields(*this, out); }

TFileInfoRec TFileInfoRec::Decode(const uint8_t in[12]) {
  return recfields::DecodeFields<TFileInfoRec>(in);
}

void PumpTransferMessages(T232& Port) {
  if (Port.TransferPump) {
    Port.TransferPump();
    return;
  }
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int32_t SendPathCommand(T232& Port, uint8_t OpenCmd, const std::string& Path) {
  uint8_t status = 255;
  SendCommand(Port, kCodePath);
  if (!WaitStatus(Port, kCodePath, Port.TransferTimes.StatusMs, status)) return 7;
  if (status != 0) return status;
  T232SendText(Port, Path);
  SendCommand(Port, OpenCmd);
  if (!WaitStatus(Port, OpenCmd, Port.TransferTimes.StatusMs, status)) return 7;
  return status;
}

int32_t SendFileToDevice(T232& Port, const std::string& LocalName, const std::string& DestName,
                         bool /*Unused*/) {
  const TFileInfo fi = ReadFileInfo(LocalName);
  if (fi.Size < 0) return 13;
  Port.TakeErrCode();
  if (const int32_t r = SendPathCommand(Port, kCodeOpenWrite, DestName); r != 0) return r;

  std::FILE* f = std::fopen(LocalName.c_str(), "rb");
  if (!f) return 13;
  const size_t blockSize = BlockSize;
  std::vector<uint8_t> block(blockSize + 6);
  bool allOk = true;
  bool lastSent = false;
  int32_t badStatus = 0;
  for (;;) {
    const size_t n = std::fread(block.data(), 1, blockSize, f);
    bool ok = true;
    if (n > 0) {
      byteorder::PutLE(block.data() + n, static_cast<uint16_t>(n));
      const int32_t sum = ByteSum(block.data(), static_cast<int32_t>(n + 2));
      Put32(block.data() + n + 2, static_cast<uint32_t>(sum));
      uint8_t status = 255;
      bool got = false;
      for (int sends = 0; sends < kMaxRetries; ++sends) {
        SendData(Port, block.data(), static_cast<int32_t>(n + 6));
        SendCommand(Port, kCodeBlockEnd);
        got = WaitStatus(Port, kCodeBlockEnd, Port.TransferTimes.StatusMs, status);
        if (!got || status != kStatusResend) break;
      }
      ok = got && status == kStatusOk;
      if (!ok) {
        allOk = false;
        badStatus = got ? status : 255;
      }
    }
    PumpTransferMessages(Port);
    if (!ok) break;  // the upload stops at the first block the unit refuses
    if (n < blockSize) {
      lastSent = true;
      break;
    }
  }
  std::fclose(f);
  if (allOk && lastSent) {
    TFileInfoRec info;
    info.Size = static_cast<uint32_t>(fi.Size);
    info.DateTime = fi.DateTime;
    info.Attr = static_cast<uint32_t>(fi.Attr) & 63u;
    uint8_t rec[kTrailerSize];
    info.Encode(rec);
    T232SendFramedBytes(Port, rec, kTrailerSize, kCodeFileEnd);
    uint8_t status = 255;
    if (!WaitStatus(Port, kCodeFileEnd, Port.TransferTimes.StatusMs, status)) return 7;
    return status;
  }
  return badStatus == kStatusDiskFull ? 10 : 8;
}

bool CheckBlock(const uint8_t* Buf, int32_t Len) {
  if (!Buf || Len < 6) return false;
  const int32_t n = Len - 6;
  const int32_t len16 = byteorder::GetLE<uint16_t>(Buf + n);
  if (len16 != n) return false;
  const uint32_t sum = static_cast<uint32_t>(ByteSum(Buf, Len - 4));
  return Get32(Buf + Len - 4) == sum;
}

int32_t StoreBlock(TRxBlockState& State, const uint8_t* Buf, int32_t Len) {
  if (CheckBlock(Buf, Len)) {
    State.Retry = 0;
    const size_t n = static_cast<size_t>(Len - 6);
    if (!State.Data) {
      State.WriteFailed = true;
      return kStatusFail;
    }
    State.Data->append(reinterpret_cast<const char*>(Buf), n);
    State.Total += static_cast<int64_t>(n);
    return kStatusOk;
  }
  if (State.Retry < kMaxRetries) {
    ++State.Retry;
    return kStatusResend;
  }
  State.Retry = 0;
  return kStatusFail;
}

int32_t CheckTrailer(const uint8_t* Buf, int32_t Len, int64_t Total, TFileInfoRec& Info) {
  if (!Buf || Len != kTrailerSize) return 8;
  Info = TFileInfoRec::Decode(Buf);
  return static_cast<int64_t>(Info.Size) == Total ? 0 : 8;
}

int32_t ReceiveFileBlocks(T232& Port, std::string* Data, TFileInfoRec& Info) {
  TRxBlockState st;
  st.Data = Data;
  // A block holds at most BlockSize data bytes plus its length and sum; the
  // bytes of a longer one are not kept and the block is refused.
  const int32_t maxBlock = std::min<int32_t>(static_cast<int32_t>(BlockSize) + 6, kRxBufSize);
  bool overlong = false;
  std::vector<uint8_t> block(static_cast<size_t>(maxBlock));
  int32_t len = 0;
  bool receiving = true;
  Port.TakeErrCode();
  uint32_t lastActivity = TickCount();
  SendCommand(Port, kCodeSendFile);
  for (;;) {
    uint8_t b;
    bool cmd;
    T232ReadEscaped(Port, b, cmd);
    PumpTransferMessages(Port);
    const bool silent = Port.ErrCode != 0;
    if (TickPassed(lastActivity, Port.TransferTimes.SilenceMs)) return 6;
    if (silent) continue;
    if (cmd) {
      if (b == kCodeStart) {
        len = 0;
        overlong = false;
        receiving = true;
      } else if (b == kCodeBlockEnd) {
        const int32_t r = overlong ? StoreBlock(st, nullptr, 0) : StoreBlock(st, block.data(), len);
        len = 0;
        overlong = false;
        lastActivity = TickCount();
        T232WriteByte(Port, static_cast<uint8_t>(r));
        if (r == kStatusFail) return st.WriteFailed ? 1 : 8;
      } else if (b == kCodeFileEnd) {
        const int32_t r = overlong ? 8 : CheckTrailer(block.data(), len, st.Total, Info);
        return r;
      }
    } else if (receiving) {
      if (len < maxBlock) block[static_cast<size_t>(len++)] = b;
      else overlong = true;
    }
  }
}

int32_t ReceiveFileFromDevice(T232& Port, const std::string& DeviceName,
                              const std::string& LocalName) {
  Port.TakeErrCode();
  const std::string dest = Trim(LocalName);
  if (const int32_t r = SendPathCommand(Port, kCodeOpenRead, DeviceName); r != 0) return r;

  // The blocks are kept until the whole file came; only then does the file
  // take the destination's place, whole (platform/AtomicFile.h), so a failed
  // receive, a kill or a full disk leaves an existing file untouched.
  std::string data;
  TFileInfoRec info;
  if (const int32_t r = ReceiveFileBlocks(Port, &data, info); r != 0) return r;
  if (!WriteFileAtomically(dest, data)) return 12;
  SetFileDate(dest, info.DateTime);
  if (!SetFileAttr(dest, static_cast<uint16_t>(info.Attr & 62u))) return 9;
  return 0;
}
